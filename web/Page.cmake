# The browser build's page, included by app/CMakeLists.txt for its `frostmine` target:
# frostmine.js + .wasm + .data (the assets and the UI font) in FROSTMINE_WEB_OUT, loaded by
# web/index.html, with the page's scripts and Recast/Detour for the browser beside them.

# Debian's emscripten finds its JS optimiser's parser (acorn) through NODE_PATH when the node on
# the PATH is not Debian's own.
set(web_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  set(web_node_path "${web_node_path}:$ENV{NODE_PATH}")
endif()
set_target_properties(frostmine PROPERTIES CXX_LINKER_LAUNCHER "env;NODE_PATH=${web_node_path}")
set(web_js ${PROJECT_SOURCE_DIR}/web/js)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(frostmine PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','addRunDependency','removeRunDependency']" "-sEXPORTED_FUNCTIONS=['_main','_fm_web_state']"
  "SHELL:--js-library ${web_js}/library_frostmine.js" "SHELL:--js-library ${web_js}/library_navigation.js"
  "SHELL:--js-library ${web_js}/library_settings.js"
  "SHELL:--preload-file ${FROSTMINE_ASSETS_DIR}@${FROSTMINE_DEFAULT_ASSETS}" "SHELL:--preload-file ${font}@${font}")
# The page is web/index.html (not an emscripten shell: this emscripten's HTML minifier fails).
set_target_properties(frostmine PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FROSTMINE_WEB_OUT}
                      LINK_DEPENDS "${web_js}/library_frostmine.js;${web_js}/library_navigation.js;${web_js}/library_settings.js")
set(recast ${FROSTMINE_WEB_NPM}/node_modules/@recast-navigation/wasm/dist)
add_custom_command(TARGET frostmine POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/index.html
          ${web_js}/page.js ${web_js}/navigation.js
          ${recast}/recast-navigation.wasm.js ${recast}/recast-navigation.wasm.wasm ${FROSTMINE_WEB_OUT}/)
