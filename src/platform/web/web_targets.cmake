# The web build's programs. kestrune_node: the game headless under node, for replays, scripts and
# the bot (the host's files through node). The page's program comes next to it.
set(KESTRUNE_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=1)

add_executable(kestrune_node app/main.cpp)
target_link_libraries(kestrune_node PRIVATE kestrune_app kestrune_warnings)
target_link_options(kestrune_node PRIVATE ${KESTRUNE_WEB_LINK} -sENVIRONMENT=node,worker -sNODERAWFS=1)
set_target_properties(kestrune_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} SUFFIX .js)
