# What the game's libraries need when built with emscripten: its sysroot sees none of the
# system's headers, so the header-only libraries come in through a folder of links to them, and
# the progress store's database is our own small file table (platform/web/sqlite).
set(KESTRUNE_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KESTRUNE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${KESTRUNE_WEB_INCLUDE})
foreach(dir glm nlohmann)
    if(NOT EXISTS ${KESTRUNE_WEB_INCLUDE}/${dir})
        if(NOT EXISTS /usr/include/${dir})
            message(FATAL_ERROR "the web build needs /usr/include/${dir} (scripts/setup installs it)")
        endif()
        file(CREATE_LINK /usr/include/${dir} ${KESTRUNE_WEB_INCLUDE}/${dir} SYMBOLIC)
    endif()
endforeach()
foreach(header stb_truetype.h stb_image_write.h)
    if(NOT EXISTS ${KESTRUNE_WEB_INCLUDE}/${header} AND EXISTS /usr/include/stb/${header})
        file(CREATE_LINK /usr/include/stb/${header} ${KESTRUNE_WEB_INCLUDE}/${header} SYMBOLIC)
    endif()
endforeach()

add_library(kestrune_web_headers INTERFACE)
target_include_directories(kestrune_web_headers SYSTEM INTERFACE ${KESTRUNE_WEB_DIR}/compat ${KESTRUNE_WEB_INCLUDE})
add_library(glm::glm ALIAS kestrune_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS kestrune_web_headers)

# The store's writer and the services' callbacks are threads, as on the desktop.
add_compile_options(-pthread)
# Warnings of clang 14 that the native gcc build does not give, on code outside the platform
# (after the common warnings, which would turn them back on).
target_compile_options(kestrune_warnings INTERFACE -Wno-deprecated-experimental-coroutine
    -Wno-unused-private-field -Wno-mismatched-tags
    # The page's JavaScript written inside the platform's C++ names its arguments $0, $1.
    -Wno-dollar-in-identifier-extension)
add_link_options(-pthread)

add_library(kestrune_kv_file STATIC
    ${KESTRUNE_WEB_DIR}/sqlite/kv_file.cpp
    ${KESTRUNE_WEB_DIR}/sqlite/kv_file_format.cpp
    ${KESTRUNE_WEB_DIR}/kv_file_hook.cpp
)
target_include_directories(kestrune_kv_file PUBLIC ${KESTRUNE_WEB_DIR}/sqlite ${CMAKE_SOURCE_DIR}/src)
add_library(SQLite::SQLite3 ALIAS kestrune_kv_file)
