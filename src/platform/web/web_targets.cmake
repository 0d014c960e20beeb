# The web build's programs. kestrune_node: the game headless under node, for replays, scripts and
# the bot (the host's files through node). The page's program comes next to it.
set(KESTRUNE_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=1)

add_executable(kestrune_node app/main.cpp)
target_link_libraries(kestrune_node PRIVATE kestrune_app kestrune_warnings)
target_link_options(kestrune_node PRIVATE ${KESTRUNE_WEB_LINK} -sENVIRONMENT=node,worker -sNODERAWFS=1)
set_target_properties(kestrune_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} SUFFIX .js)

# The page's program: the web platform and the game, with the font from Debian's packages built in.
set(KESTRUNE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(KESTRUNE_SHADERS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/shaders)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/web-gen/platform/web/shader_sources.hpp
    COMMAND ${CMAKE_COMMAND} -DDIR=${KESTRUNE_SHADERS}
        -DOUT=${CMAKE_CURRENT_BINARY_DIR}/web-gen/platform/web/shader_sources.hpp
        -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/embed_shaders.cmake
    DEPENDS ${KESTRUNE_SHADERS}/box.vert ${KESTRUNE_SHADERS}/box.frag ${KESTRUNE_SHADERS}/ui.vert
        ${KESTRUNE_SHADERS}/ui.frag ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/embed_shaders.cmake)
add_library(kestrune_web
    platform/web/web_audio.cpp
    platform/web/web_session.cpp
    platform/web/webgl_renderer.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/web-gen/platform/web/shader_sources.hpp
)
kestrune_layer(kestrune_web platform)
target_include_directories(kestrune_web PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/web-gen)
target_link_libraries(kestrune_web PUBLIC kestrune_engine PRIVATE kestrune_warnings)

set(KESTRUNE_PAGE ${PROJECT_BINARY_DIR}/page)
add_executable(kestrune_page app/browser_main.cpp)
target_link_libraries(kestrune_page PRIVATE kestrune_app kestrune_web kestrune_warnings)
target_link_options(kestrune_page PRIVATE ${KESTRUNE_WEB_LINK} -sENVIRONMENT=web,worker -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    -sOFFSCREEN_FRAMEBUFFER=0 --embed-file ${KESTRUNE_WEB_FONT}@/font.ttf)
set_target_properties(kestrune_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTRUNE_PAGE} OUTPUT_NAME kestrune SUFFIX .js)
# Copied again whenever it changes (the configure step watches it).
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/index.html ${KESTRUNE_PAGE}/index.html COPYONLY)
