#!/usr/bin/env bash
# A scripted play session in a window, for a virtual X display:
#   xvfb-run -a -s "-screen 0 1280x720x24" bash tools/xsession.sh [OUT_DIR]
# Starts the game with the play command (or $FROSTMINE_CMD), walks, opens the settings screen with
# the gear, asks to restart there and answers Cancel with the keyboard (Tab, Enter) and with
# Escape, closes it with Escape, opens it with Escape and turns haptic feedback off with the
# arrows and Enter (which only lands when the focus started on Resume), lowers the sound volume
# twice with the mouse, drags the joystick, asks to restart and cancels with the mouse, presses a
# debug key (which a player's run ignores), then closes the window as a window manager would and
# checks that the game quit cleanly and kept the screen's choices.
# Needs xdotool (tools/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-$(mktemp -d)}
mkdir -p "$out"
data="$out/data"
rm -rf "$data"
cmd=${FROSTMINE_CMD:-bash tools/play.sh}
$cmd --data-dir "$data" --scene Level1 >"$out/game.log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 600); do  # the play command may build first
  wid=$(xdotool search --onlyvisible --name '^Frostmine$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  kill -0 $pid 2>/dev/null || { echo "xsession: the game ended before its window showed"; cat "$out/game.log"; exit 1; }
  sleep 0.5
done
[ -n "$wid" ] || { echo "xsession: no window"; exit 1; }
sleep 1
xdotool windowfocus "$wid" || true
xdotool keydown w; sleep 0.6; xdotool keyup w        # walk forward
xdotool mousemove 1234 44 click 1; sleep 0.3           # the gear opens the settings
xdotool mousemove 361 291 click 1; sleep 0.3           # "Restart level" asks ...
xdotool key Tab Return; sleep 0.3                      # ... the keyboard's first answer is Cancel
xdotool mousemove 361 291 click 1; sleep 0.3           # asks again ...
xdotool key Escape; sleep 0.3                          # ... and Escape cancels (the screen stays)
xdotool key Escape; sleep 0.3                          # Escape closes the screen
xdotool key Escape; sleep 0.3                          # and opens it, the focus on Resume
xdotool key Down Down Down Down Down Down Down Return; sleep 0.3  # "Haptic feedback: Off"
xdotool mousemove 294 438 click 1; sleep 0.2           # sound volume down ...
xdotool click 1; sleep 0.3                             # ... twice: 80
xdotool key Escape; sleep 0.3                          # resume
xdotool mousemove 640 520 mousedown 1; sleep 0.2       # floating joystick
xdotool mousemove 700 580; sleep 0.4; xdotool mouseup 1
xdotool mousemove 1234 44 click 1; sleep 0.3           # the settings again ...
xdotool mousemove 361 291 click 1; sleep 0.3           # ... the restart asks first ...
xdotool mousemove 747 433 click 1; sleep 0.3           # ... and Cancel keeps the level
xdotool mousemove 361 218 click 1; sleep 0.3           # Resume
xdotool key c; sleep 0.3                               # a debug key: nothing without --debug
python3 tools/x_close_window.py "$wid"
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "xsession: the game did not quit"; kill $pid; exit 1; fi
set +e; wait $pid; code=$?; set -e
[ $code -eq 0 ] || { echo "xsession: exit code $code"; cat "$out/game.log"; exit 1; }
grep -q '"ToggleHaptic": 0' "$data/settings.json" || { echo "xsession: the haptics choice was not stored"; exit 1; }
grep -q '"SoundVolume": 80' "$data/settings.json" || { echo "xsession: the sound volume was not stored"; exit 1; }
echo "xsession: ok (window $wid, data in $data)"
