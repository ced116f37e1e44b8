# Sourced by the web build scripts: the emscripten toolchain as Debian ships it.
# Debian's emscripten runs its JS optimiser with the first `node` on the PATH; when that node is
# not Debian's own, it finds acorn (Debian's node-acorn) only through NODE_PATH.
if ! command -v emcc >/dev/null 2>&1; then
  echo "web: emcc not found (bash tools/setup.sh web installs Debian's emscripten)" >&2
  exit 1
fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
EMSCRIPTEN_VERSION=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
case "$EMSCRIPTEN_VERSION" in
  3.1.6) ;;
  *) echo "web: emscripten $EMSCRIPTEN_VERSION found; this build is made with Debian 12's 3.1.6" >&2 ;;
esac
