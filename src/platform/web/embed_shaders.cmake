# Turns the shader files into one header of string constants, so that the page carries them.
file(WRITE ${OUT} "#pragma once\n// Made from src/platform/web/shaders by the build.\nnamespace web::shaders {\n")
foreach(name box.vert box.frag ui.vert ui.frag)
    file(READ ${DIR}/${name} text)
    string(REPLACE "." "_" id ${name})
    file(APPEND ${OUT} "inline constexpr const char* ${id} = R\"glsl(${text})glsl\";\n")
endforeach()
file(APPEND ${OUT} "} // namespace web::shaders\n")
