#!/usr/bin/env bash
# The game in a web page (WebAssembly, WebGL 2), built with Debian's emscripten.
#   bash tools/web.sh            builds it and serves it on http://127.0.0.1:PORT/ for a person
#                                to try (PORT: FROSTMINE_WEB_PORT, default 8037; FROSTMINE_WEB_HOST
#                                another address to listen on, e.g. 0.0.0.0 for a phone), each file
#                                as its .br or .gz copy to a browser that takes one
#   bash tools/web.sh build      builds it into build/web/ (index.html beside its .wasm and data,
#                                the service worker, manifest, icons and compressed copies)
#   bash tools/web.sh test       builds it and plays it in headless Chromium (web/test/)
# Installs the Debian packages it needs first (tools/setup.sh web); the libraries it links are
# built once into a cache folder outside the clone (web/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-serve}"
case "$what" in
  build | serve | test) ;;
  *) echo "usage: tools/web.sh [build|serve|test]" >&2; exit 2 ;;
esac

bash tools/setup.sh web
source web/env.sh
folders=$(bash web/deps.sh | tail -n1)  # a failure stops here (pipefail)
read -r deps npm <<<"$folders"
jobs=$(nproc 2>/dev/null || echo 2)

# Compiled objects are kept by ccache outside the clone, so a fresh clone builds from cache too.
if command -v ccache >/dev/null 2>&1; then
  export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
# The root CMakeLists.txt with emscripten's toolchain: the desktop's targets, less what a page
# cannot have (tests, benchmarks, the package).
build=build/web-cmake
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFROSTMINE_TESTS=OFF \
  -DFROSTMINE_BENCH=OFF -DFROSTMINE_WEB_DEPS="$deps/prefix" -DFROSTMINE_WEB_NPM="$npm" \
  -DFROSTMINE_WEB_OUT="$PWD/build/web" >/dev/null
cmake --build "$build" -j "$jobs"

case "$what" in
  build)
    echo "web: built build/web/ ($(du -sh build/web | cut -f1))"
    ;;
  serve)
    exec node web/serve.mjs build/web "${FROSTMINE_WEB_PORT:-8037}" "${FROSTMINE_WEB_HOST:-127.0.0.1}"
    ;;
  test)
    # A desktop build beside it (the test command makes one first) checks the page's save file.
    FROSTMINE_WEB_NODE_MODULES="$npm/node_modules" FROSTMINE_NATIVE="$PWD/build/release/frostmine" \
      node web/test/browser_test.mjs build/web
    ;;
esac
