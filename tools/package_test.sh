#!/usr/bin/env bash
# Checks the desktop package as a player gets it, from an already built release folder:
#  - `cmake --install` puts the binary, assets, desktop entry, icons, metainfo and man page in
#    place, and the desktop's own validators accept them;
#  - CPack's .deb holds the same files (the game in /usr/games, its changelog and copyright in
#    /usr/share/doc/frostmine), its Depends names the package of every library the binary links,
#    and lintian, Debian's package checker, finds no error or warning in it;
#  - the .deb installs with dpkg into a throwaway root (dependencies checked against this
#    machine's packages), runs from there read-only with the source tree hidden, so a fallback to
#    it would fail, and removes cleanly; a copy of the binary outside an install finds no assets.
# Usage: bash tools/package_test.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(realpath "${1:-build/release}")
start=$SECONDS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "package test: FAILED: $*" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(--force-not-root); fi

# --- cmake --install into a prefix -------------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop=$(echo "$prefix"/share/applications/*.desktop)
id=$(basename "$desktop" .desktop)
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] && [ -f "$metainfo" ] || fail "no desktop entry or metainfo installed"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon than $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# Every hicolor size is there and really that size (PNG header: width and height at byte 16).
for size in 16 22 24 32 48 64 128 256 512; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done

[ -x "$prefix/games/frostmine" ] || fail "no games/frostmine installed"
doc=$prefix/share/doc/frostmine
[ -f "$doc/copyright" ] && [ -f "$doc/changelog.gz" ] || fail "no copyright or changelog in $doc"
zcat "$doc/changelog.gz" | head -n1 | grep -q "^frostmine ($("$prefix/games/frostmine" --version | cut -d' ' -f2)) " ||
    fail "the changelog's newest entry is not this version: $(zcat "$doc/changelog.gz" | head -n1)"
grep -q "^ -- .*  [A-Z][a-z][a-z], " <(zcat "$doc/changelog.gz") || fail "the changelog's entries are not signed"

man=$prefix/share/man/man6/frostmine.6.gz
[ -f "$man" ] || fail "no man page"
zcat "$man" | grep -q '^\.TH FROSTMINE "\?6' || fail "the man page has no FROSTMINE(6) title"
for option in --headless --data-dir --screenshot --autoplay; do
    zcat "$man" | grep -q -- "${option//-/\\\\-}" || fail "the man page does not describe $option"
done

# --- the .deb ------------------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack"
}
deb=$(echo "$work"/deb/frostmine_*.deb)
[ -f "$deb" ] || fail "cpack made no .deb"

# Same files as `cmake --install`, all under /usr.
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort) \
     <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
    fail "the .deb and cmake --install hold different files"

# Debian's own checks of a package: errors and warnings fail, the rest is shown.
lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian"
}
if [ -s "$work/lintian.log" ]; then sed 's/^/lintian: /' "$work/lintian.log"; fi

# Depends names the package that ships each library the binary links.
depends=$(dpkg-deb -f "$deb" Depends)
dpkg-deb -x "$deb" "$work/unpacked"
binary=$work/unpacked/usr/games/frostmine
for lib in $(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldd "$binary" | awk -v l="$lib" '$1 == l {print $3}')
    [ -n "$path" ] || fail "$lib is not found on this machine"
    owner=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(realpath "$path")" 2>/dev/null) ||
        fail "no package ships $path"
    pkg=${owner%%:*}
    [[ ", $depends," == *", $pkg "* || ", $depends," == *", $pkg,"* ]] ||
        fail "$lib comes from $pkg, which Depends ($depends) does not name"
done

# --- install into a throwaway root, run, remove --------------------------------------------------
# The root's package database starts as a copy of this machine's, so dpkg checks the Depends
# against the libraries the game will really run with.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
touch "$root/var/lib/dpkg/available"
# Empty file lists: the root holds none of those packages' files, and dpkg need not warn so.
(cd "$root/var/lib/dpkg/info" && dpkg-query -W -f='${binary:Package}.list\n' | xargs touch)
dpkg_root=(dpkg --root="$root" --log="$work/dpkg.log" "${as_root[@]}")
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg-install.log" 2>&1 || {
    cat "$work/dpkg-install.log" >&2
    fail "dpkg -i"
}
! grep -i "warning" "$work/dpkg-install.log" || fail "dpkg warned while installing"
installed=$root/usr/games/frostmine
[ -x "$installed" ] || fail "dpkg installed no $installed"

# The run: the source tree under an empty folder, the installed files read-only, a clean
# environment with its own home and data folder.
mkdir -p "$work/home" "$work/data"
cat >"$work/run.sh" <<EOF
set -euo pipefail
mount -t tmpfs -o size=1m tmpfs "$src"
mount --bind "$root/usr" "$root/usr"
mount -o remount,ro,bind "$root/usr"
[ ! -e "$src/assets" ] || { echo "the source tree is still reachable" >&2; exit 1; }
run() { env -i PATH=/usr/bin:/bin HOME="$work/home" "$installed" "\$@"; }
run --version | grep -qx "frostmine [0-9.]*"
run --help >/dev/null
run validate >"$work/validate.log"
run --headless --data-dir "$work/data" --frames 90 --state-out "$work/state.json" \
    --resolution 320x180 --screenshot "$work/shot.png" >"$work/run.log"
EOF
unshare_args=(--mount --propagation private)
if [ "$(id -u)" -ne 0 ]; then unshare_args+=(--map-root-user); fi
unshare "${unshare_args[@]}" bash "$work/run.sh" || fail "the installed game did not run from its own files"
# Started in "Load", which picks Level1 for a new player; the summary's top-level keys.
grep -Eq '^  "scene": "Level1",?$' "$work/state.json" && grep -Eq '^  "frames": 90,?$' "$work/state.json" ||
    fail "the headless run did not play Level1 for 90 frames"
[ -s "$work/shot.png" ] || fail "the headless run drew no picture"
[ -f "$work/data/settings.json" ] || fail "the run kept no settings in its data folder"

# A copy of the binary outside any install must not fall back to the source tree, which is
# in reach here.
mkdir -p "$work/elsewhere"
cp "$installed" "$work/elsewhere/frostmine"
if env -i PATH=/usr/bin:/bin HOME="$work/home" "$work/elsewhere/frostmine" --headless \
        --data-dir "$work/data" --frames 1 >"$work/elsewhere.log" 2>&1; then
    fail "a binary outside an install found assets"
fi
grep -q "no game assets" "$work/elsewhere.log" || fail "unexpected: $(cat "$work/elsewhere.log")"

"${dpkg_root[@]}" --purge frostmine >"$work/dpkg-remove.log" 2>&1 || {
    cat "$work/dpkg-remove.log" >&2
    fail "dpkg --purge"
}
left=$(find "$root/usr" -mindepth 1 2>/dev/null | head -5 || true)
[ -z "$left" ] || fail "files left after removal: $left"
! ls "$root"/var/lib/dpkg/info/frostmine.* >/dev/null 2>&1 || fail "dpkg still lists frostmine's files"

echo "package test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) installs, runs and removes cleanly" \
     "($((SECONDS - start)) s)"
