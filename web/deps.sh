#!/usr/bin/env bash
# Builds what the browser build links against, once, into a cache folder outside the clone:
#   - Bullet and SDL2 from Debian's own source packages (fetched with `apt-get source` through a
#     private apt list in the cache, so the machine's own lists stay untouched), checked against
#     the pinned SHA-256 sums below, unpacked with Debian's patches, built with emcmake;
#   - the npm packages of web/package-lock.json (Recast/Detour for the browser, the test's
#     WebSocket client), installed with `npm ci` from the lock's pinned versions and hashes.
# Prints the folder to use (its prefix/ and node_modules/) on the last line of stdout.
# The folder's name carries every pinned version, so a changed pin builds afresh beside it.
# FROSTMINE_WEB_CACHE overrides the cache root (default: $XDG_CACHE_HOME/frostmine-web).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"

# Debian 12 source packages: version, then SHA-256 of the .dsc, the upstream and the Debian tarball.
BULLET_VERSION=3.24+dfsg-2
bullet_SHA256=(
  ce142e57647b58d72a976d5dd1612da8e305fe7374a356db474c21af271498c3 # bullet_3.24+dfsg-2.dsc
  43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7 # bullet_3.24+dfsg.orig.tar.xz
  dc105d1eeaaaf9820e8e4eb355bbce15c3e5181ac48fa5403ec152c28eef08ae # bullet_3.24+dfsg-2.debian.tar.xz
)
SDL_VERSION=2.26.5+dfsg-1
sdl2_SHA256=(
  95b9a18130d98164e7856eca8ac1a2eb65d822ac4872ef8862ceed2cb1662136 # libsdl2_2.26.5+dfsg-1.dsc
  b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3 # libsdl2_2.26.5+dfsg.orig.tar.gz
  45a0454e18b1bea85960d090e691c39216442610e600a6aec7cc99de525f4158 # libsdl2_2.26.5+dfsg-1.debian.tar.xz
)
# Bumped when the way the libraries are configured below changes.
RECIPE=1

lock_sum=$(sha256sum "$here/package-lock.json" | cut -c1-12)
key="em${EMSCRIPTEN_VERSION}-bullet${BULLET_VERSION}-sdl${SDL_VERSION}-r${RECIPE}"
root="${FROSTMINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/frostmine-web}"
deps="$root/$key"
prefix="$deps/prefix"
npmdir="$root/npm-$lock_sum"
jobs=$(nproc 2>/dev/null || echo 2)

log() { echo "web deps: $*" >&2; }

# --- Debian source packages -------------------------------------------------------------
apt_dir="$root/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)")

apt_sources_ready=0
apt_sources() {
  [ "$apt_sources_ready" = 1 ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
  # The same archive and suites as the machine's own list, source packages only.
  local line
  line=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    grep -m1 -E '/debian/? bookworm$' || true)
  local uri="${line% *}"
  [ -n "$uri" ] || uri="$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    grep -m1 -E '/debian/?$' || true)"
  if [ -z "$uri" ]; then
    echo "web deps: no Debian archive found in apt's lists (run apt-get update first)" >&2
    exit 1
  fi
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm main\n' \
    "${uri%/}" >"$apt_dir/sources.list"
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm-updates main\n' \
    "${uri%/}" >>"$apt_dir/sources.list"
  log "reading the source index of ${uri%/}"
  apt-get "${apt_opts[@]}" -qq update >&2
  apt_sources_ready=1
}

# fetch NAME VERSION SUM... : the source package's files in $deps/src, checked against the sums.
fetch() {
  local name=$1 version=$2
  shift 2
  local dir="$deps/src" sum
  mkdir -p "$dir"
  if ! has_sums "$dir" "$@"; then
    apt_sources
    log "fetching Debian source package $name $version"
    (cd "$dir" && apt-get "${apt_opts[@]}" -qq --download-only source "$name=$version" >&2)
  fi
  for sum in "$@"; do
    if ! has_sums "$dir" "$sum"; then
      echo "web deps: $name $version: no file with the pinned SHA-256 $sum" >&2
      exit 1
    fi
  done
}

# has_sums DIR SUM...: every SUM is the SHA-256 of a file in DIR.
has_sums() {
  local dir=$1 sums sum
  shift
  sums=$(find "$dir" -maxdepth 1 -type f -exec sha256sum {} + | cut -d' ' -f1)
  for sum in "$@"; do
    case "$sums" in *"$sum"*) ;; *) return 1 ;; esac
  done
}

# unpack NAME VERSION DIR: the source tree with Debian's patches applied, in $deps/DIR.
unpack() {
  local name=$1 version=$2 dir=$3
  [ -d "$deps/$dir" ] && return
  local dsc
  dsc=$(ls "$deps/src/${name}_${version#*:}.dsc")
  rm -rf "$deps/$dir.tmp"
  dpkg-source --no-check -x "$dsc" "$deps/$dir.tmp" >&2
  mv "$deps/$dir.tmp" "$deps/$dir"
}

# build NAME VERSION DIR LIBRARY CMAKE-OPTION... : the source package built and installed into
# $prefix with emcmake, unless LIBRARY is there already. The sums are NAME's pins.
build() {
  local name=$1 version=$2 dir=$3 library=$4
  shift 4
  [ -f "$prefix/lib/$library" ] && return
  local -n sums="$dir"_SHA256
  fetch "$name" "$version" "${sums[@]}"
  unpack "$name" "$version" "$dir"
  log "building $name $version for the browser"
  emcmake cmake -S "$deps/$dir" -B "$deps/$dir-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
  cmake --build "$deps/$dir-build" -j "$jobs" >&2
  cmake --install "$deps/$dir-build" >/dev/null
}

install_npm() {
  [ -f "$npmdir/.done" ] && return
  log "installing the pinned npm packages (web/package-lock.json)"
  rm -rf "$npmdir"
  mkdir -p "$npmdir"
  cp "$here/package.json" "$here/package-lock.json" "$npmdir/"
  (cd "$npmdir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
  touch "$npmdir/.done"
}

mkdir -p "$deps"
build bullet "$BULLET_VERSION" bullet libBulletDynamics.a -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
# SDL2: video, events, touch, gamepads (the browser's Gamepad API) and timers; sound goes through
# the page's own Web Audio code, so SDL's audio stays out.
build libsdl2 "$SDL_VERSION" sdl2 libSDL2.a -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_AUDIO=OFF -DSDL_THREADS=OFF
install_npm
echo "$deps $npmdir"
