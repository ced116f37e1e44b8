#!/usr/bin/env bash
# Builds Frostmine and runs every test: installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# The C++ layout is clang-format's (.clang-format): a file that differs fails the run early.
bash tools/format_check.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Compiled objects are kept by ccache outside the clone: a fresh clone on the same machine
# compiles only what changed.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  # The sanitizer and fuzz builds carry debug info: without this the clone's folder is part of
  # every key and another clone never hits.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Warnings fail the test command (a developer build configured without it only shows them).
export FROSTMINE_WERROR=ON
cmake --preset release -DFROSTMINE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# The shared screen templates are written by their generator: they must be up to date.
python3 tools/make_ui.py --check
# The desktop package: installed files checked by the desktop's validators, the .deb installed
# into a throwaway root, run from there with the source tree hidden, and removed.
bash tools/package_test.sh build/release
# A scripted play session in a real window on a virtual X display: keys, menu, joystick, close.
xvfb-run -a -s "-screen 0 1280x720x24" bash tools/xsession.sh
# The save file, the settings and the files around them are outside input: their readers,
# mappings, checks and save/load tests also run under the address and undefined-behaviour
# sanitizers.
cmake --preset asan -DFROSTMINE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build --preset asan -j "$jobs" --target fm_engine_tests fm_tests
asan_filter='Nrbf*:DirectWriter*:SaveFixture*:SaveDataCodec*:SaveFile*:SaveLoad*:SaveCommand*:SaveState*:SaveChecks*:StoredSettings*:Files*:Settings*:FolderLock*'
for tests in fm_engine_tests fm_tests; do
  "build/asan/tests/$tests" --gtest_brief=1 --gtest_filter="$asan_filter"
done
# The fuzz targets (save-file reader, scene loader), each for a bounded time
# (FROSTMINE_FUZZ_SECONDS, default 20).
bash tools/fuzz.sh "${FROSTMINE_FUZZ_SECONDS:-20}"
# The browser build (WebAssembly) played in headless Chromium: page, Level1, keys, touch, picture,
# navigation, and the save coming back from IndexedDB after a reload.
bash tools/web.sh test
