# The web build's programs. kestrune_node: the game headless under node, for replays, scripts and
# the bot (the host's files through node). The page's program comes next to it.
set(KESTRUNE_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=1)

add_executable(kestrune_node app/main.cpp)
target_link_libraries(kestrune_node PRIVATE kestrune_app kestrune_warnings)
target_link_options(kestrune_node PRIVATE ${KESTRUNE_WEB_LINK} -sENVIRONMENT=node,worker -sNODERAWFS=1)
set_target_properties(kestrune_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} SUFFIX .js)

# The page's program: the web platform and the game. It draws with the desktop's renderer, the
# same files compiled for WebGL 2; only the text's rasteriser is the browser's own. The fonts come
# from Debian's packages, built into the page at the paths the renderer opens.
set(KESTRUNE_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf)
set(KESTRUNE_WEB_EMBED)
foreach(font ${KESTRUNE_WEB_FONTS})
    list(APPEND KESTRUNE_WEB_EMBED "SHELL:--embed-file ${font}@${font}")
endforeach()
add_library(kestrune_web
    ${KESTRUNE_RENDERER_SOURCES}
    platform/web/frame_pacer.cpp
    platform/web/picture_ladder.cpp
    platform/web/png_writer.cpp
    platform/web/sample_ring.cpp
    platform/web/stb_font.cpp
    platform/web/web_audio.cpp
    platform/web/web_session.cpp
)
kestrune_layer(kestrune_web platform)
target_link_libraries(kestrune_web PUBLIC kestrune_engine PRIVATE kestrune_warnings)

set(KESTRUNE_PAGE ${PROJECT_BINARY_DIR}/page)
add_executable(kestrune_page app/browser_main.cpp)
target_link_libraries(kestrune_page PRIVATE kestrune_app kestrune_web kestrune_warnings)
target_link_options(kestrune_page PRIVATE ${KESTRUNE_WEB_LINK} -sENVIRONMENT=web,worker -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    -sOFFSCREEN_FRAMEBUFFER=0 ${KESTRUNE_WEB_EMBED})
set_target_properties(kestrune_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTRUNE_PAGE} OUTPUT_NAME kestrune SUFFIX .js)
# Copied again whenever it changes (the configure step watches it).
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/index.html ${KESTRUNE_PAGE}/index.html COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/progress.js ${KESTRUNE_PAGE}/progress.js COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/manifest.webmanifest
    ${KESTRUNE_PAGE}/manifest.webmanifest COPYONLY)

# The installed page's icons, drawn by the game's icon code under node, and the service worker,
# its cache named after the build's files: made again after every build of the page.
add_executable(kestrune_page_files platform/web/page_files_main.cpp platform/web/app_icon.cpp
    platform/desktop/icons.cpp platform/web/png_writer.cpp)
target_include_directories(kestrune_page_files PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kestrune_page_files PRIVATE kestrune_web_headers kestrune_warnings)
target_link_options(kestrune_page_files PRIVATE -sENVIRONMENT=node -sNODERAWFS=1)
set_target_properties(kestrune_page_files PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} SUFFIX .js)
add_custom_target(kestrune_page_extras ALL
    COMMAND node --no-experimental-fetch $<TARGET_FILE:kestrune_page_files> ${KESTRUNE_PAGE}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${KESTRUNE_PAGE}
        -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page/service_worker.js
        -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/page_version.cmake
    DEPENDS kestrune_page kestrune_page_files
    COMMENT "The page's icons and service worker"
    VERBATIM)
