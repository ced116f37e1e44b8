# The browser build's libraries, included by the root CMakeLists.txt when emscripten's toolchain
# configures it (tools/web.sh). The layers are the desktop's own targets; only what they link is
# made here: Bullet and SDL2 from web/deps.sh's prefix (Debian's source packages built for the
# browser), the header-only libraries from the host's Debian packages, and Recast/Detour's C++
# interface carried out in the page by @recast-navigation/wasm (web/detour/, part of fm_engine).
set(FROSTMINE_WEB_DEPS "" CACHE PATH "Prefix with Bullet and SDL2 built by web/deps.sh")
set(FROSTMINE_WEB_NPM "" CACHE PATH "Folder with node_modules installed by web/deps.sh")
set(FROSTMINE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
if(NOT EXISTS "${FROSTMINE_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${FROSTMINE_WEB_NPM}/node_modules")
  message(FATAL_ERROR "Configure through tools/web.sh, which builds the dependencies first")
endif()
if(FROSTMINE_TESTS OR FROSTMINE_BENCH OR FROSTMINE_FUZZ)
  message(FATAL_ERROR "The browser build has no tests, benchmarks or fuzzers (FROSTMINE_TESTS, "
                      "FROSTMINE_BENCH and FROSTMINE_FUZZ OFF); web/test/ plays the page instead")
endif()
if(NOT FROSTMINE_FRONTEND)
  message(FATAL_ERROR "The browser build is a window on the page's canvas: FROSTMINE_FRONTEND ON")
endif()

# Exceptions are off in emscripten unless asked for; the game reports bad data through them.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# What this toolchain lacks (<coroutine>, std::bit_cast, <epoxy/gl.h> over OpenGL ES 3), ahead of
# its own headers.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
# Components register themselves from static initialisers, so the layers link as whole archives;
# CMake knows how to ask for that only on the platforms it ships (wasm-ld takes the GNU flags).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Header-only libraries from the host's Debian packages, without the rest of /usr/include.
set(hostinc ${CMAKE_BINARY_DIR}/hostinc)
file(MAKE_DIRECTORY ${hostinc})
foreach(dir nlohmann glm stb recastnavigation CLI)
  if(NOT EXISTS ${hostinc}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${hostinc}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(lib nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${lib} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${hostinc})
endforeach()
set(STB_INCLUDE_DIR ${hostinc}/stb)
set(RECAST_INCLUDE_DIR ${hostinc}/recastnavigation)
file(GLOB FROSTMINE_WEB_NAV_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/detour/*.cpp)

add_library(fm_web_bullet INTERFACE IMPORTED GLOBAL)
set_target_properties(fm_web_bullet PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${FROSTMINE_WEB_DEPS}/include/bullet
  INTERFACE_LINK_LIBRARIES "${FROSTMINE_WEB_DEPS}/lib/libBulletDynamics.a;${FROSTMINE_WEB_DEPS}/lib/libBulletCollision.a;${FROSTMINE_WEB_DEPS}/lib/libLinearMath.a")
add_library(fm_web_sdl2 INTERFACE IMPORTED GLOBAL)
set_target_properties(fm_web_sdl2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${FROSTMINE_WEB_DEPS}/include/SDL2
  INTERFACE_LINK_LIBRARIES ${FROSTMINE_WEB_DEPS}/lib/libSDL2.a)

# The page's files: the assets are preloaded at /assets (web/Page.cmake).
set(FROSTMINE_DEFAULT_ASSETS "/assets")
