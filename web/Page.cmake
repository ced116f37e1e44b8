# The browser build's page, included by app/CMakeLists.txt for its `frostmine` target:
# frostmine.js + .wasm + .data in FROSTMINE_WEB_OUT, loaded by web/index.html, with the page's
# scripts, Recast/Detour for the browser, the web app manifest and its icons, the font's licence,
# and, last, web/pack.mjs's service worker (sw.js) and precompressed copies (.br, .gz).
# The data holds web/stage_assets.py's copy of the assets (sounds as MP3, the font cut to the
# characters the game shows), smaller to download than the desktop's.

# Debian's emscripten finds its JS optimiser's parser (acorn) through NODE_PATH when the node on
# the PATH is not Debian's own.
set(web_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  set(web_node_path "${web_node_path}:$ENV{NODE_PATH}")
endif()
set_target_properties(frostmine PROPERTIES CXX_LINKER_LAUNCHER "env;NODE_PATH=${web_node_path}")
set(web ${PROJECT_SOURCE_DIR}/web)
set(web_js ${web}/js)
set(out ${FROSTMINE_WEB_OUT})
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(font_licence /usr/share/doc/fonts-dejavu-core/copyright)
if(NOT EXISTS ${font} OR NOT EXISTS ${font_licence})
  message(FATAL_ERROR "${font} or its licence ${font_licence} is missing (Debian's fonts-dejavu-core)")
endif()
find_program(FROSTMINE_PYTHON NAMES python3 REQUIRED)
find_program(FROSTMINE_NODE NAMES node nodejs REQUIRED)

# The assets as the page ships them. The texts of the game's code count for the font too.
set(staged ${CMAKE_CURRENT_BINARY_DIR}/web-assets)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${FROSTMINE_ASSETS_DIR}/*)
set(text_folders ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/app
                 ${PROJECT_SOURCE_DIR}/frontend)
set(text_args)
set(text_files)
foreach(dir IN LISTS text_folders)
  list(APPEND text_args --texts ${dir})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(APPEND text_files ${found})
endforeach()
add_custom_command(OUTPUT ${staged}/stamp
  COMMAND ${FROSTMINE_PYTHON} ${web}/stage_assets.py ${FROSTMINE_ASSETS_DIR} ${font} ${staged} ${text_args}
  COMMAND ${CMAKE_COMMAND} -E touch ${staged}/stamp
  DEPENDS ${web}/stage_assets.py ${asset_files} ${text_files} ${font}
  COMMENT "Making the page's assets (sounds as MP3, the font's subset)")
add_custom_target(fm_web_assets DEPENDS ${staged}/stamp)
add_dependencies(frostmine fm_web_assets)

target_link_options(frostmine PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','addRunDependency','removeRunDependency']" "-sEXPORTED_FUNCTIONS=['_main','_fm_web_state']"
  "SHELL:--js-library ${web_js}/library_frostmine.js" "SHELL:--js-library ${web_js}/library_navigation.js"
  "SHELL:--js-library ${web_js}/library_settings.js"
  "SHELL:--preload-file ${staged}/assets@${FROSTMINE_DEFAULT_ASSETS}" "SHELL:--preload-file ${staged}/font/DejaVuSans.ttf@${font}")
# The page is web/index.html (not an emscripten shell: this emscripten's HTML minifier fails).
set_target_properties(frostmine PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${out}
                      LINK_DEPENDS "${web_js}/library_frostmine.js;${web_js}/library_navigation.js;${web_js}/library_settings.js;${staged}/stamp")

# The app icons, drawn by the desktop's icon maker built for this machine (the toolchain here
# makes WebAssembly): the favicon, Apple's home-screen icon and the manifest's two.
find_program(FROSTMINE_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(icon_tool ${CMAKE_CURRENT_BINARY_DIR}/make_icon_host)
set(icon_sizes 32 180 192 512)
set(icons)
set(icon_copies)
foreach(size IN LISTS icon_sizes)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/apps/frostmine.png)
  list(APPEND icons ${icon})
  list(APPEND icon_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${out}/icons/frostmine-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND ${FROSTMINE_HOST_CXX} -std=c++17 -O2 -isystem ${STB_INCLUDE_DIR}
          ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp -o ${icon_tool}
  COMMAND ${icon_tool} ${CMAKE_CURRENT_BINARY_DIR}/icons frostmine ${icon_sizes}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp
  COMMENT "Drawing the page's icons")

# The page around the linked game, made again when any of its files or the game changes; the
# service worker's list and the compressed copies come last, over the finished folder.
set(recast ${FROSTMINE_WEB_NPM}/node_modules/@recast-navigation/wasm/dist)
set(page_files ${web}/index.html ${web}/manifest.webmanifest ${web_js}/page.js ${web_js}/navigation.js
               ${recast}/recast-navigation.wasm.js ${recast}/recast-navigation.wasm.wasm)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/page.stamp
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${out}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons
  ${icon_copies}
  # DejaVu's licence asks for its notice beside every copy of the font.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font_licence} ${out}/font-licence.txt
  COMMAND ${FROSTMINE_NODE} ${web}/pack.mjs ${out}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/page.stamp
  DEPENDS frostmine ${page_files} ${icons} ${font_licence} ${web}/pack.mjs ${web_js}/sw.js
  COMMENT "Finishing the page: manifest, icons, service worker, compressed copies")
add_custom_target(fm_web_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/page.stamp)
