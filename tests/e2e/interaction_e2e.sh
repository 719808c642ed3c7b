#!/usr/bin/env bash
# End-to-end checks of browsing in the real viewer under its own Xvfb: real keys,
# clicks, drags and wheel turns through xdotool, judged from screenshots the way a
# user sees the screen. Every step waits for the carousel to come to rest.
set -uo pipefail

viewer=${1:?usage: interaction_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# Pixels that differ inside one region WxH+X+Y of two screenshots.
region_diff() {
  compare -fuzz 5% -metric AE "$work/$1.png[$3]" "$work/$2.png[$3]" null: 2>&1 | cut -d' ' -f1
}
# The same picture is selected when the middle of the screen (the selected picture,
# drawn on top) and the caption band at the bottom agree, up to the rounding of
# the renderer. The side pictures may
# stand a little differently: their shape depends on the way they got there.
same() {
  test "$(region_diff "$1" "$2" 400x300+440+200)" = 0 && test "$(region_diff "$1" "$2" 400x50+440+745)" = 0
}
differ() { ! same "$1" "$2"; }
caption_changed() { test "$(region_diff "$1" "$2" 400x50+440+745)" != 0; }

viewer_pid=
xvfb=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 100

"$viewer" >"$work/out.txt" 2>&1 &
viewer_pid=$!
win=
found() { win=$(xwininfo -root -tree | awk '/"Form":/ {print $1; exit}'); test -n "$win"; }
wait_for 10 found || { echo "FAIL - no main window"; exit 1; }
xdotool windowfocus "$win" 2>/dev/null
check "the carousel comes to rest" rest start

# A click on the empty background gives the carousel the keyboard focus and
# selects nothing.
xdotool mousemove 40 40 click 1
rest clicked
check "a click on the background changes nothing" same start clicked

# The first picture as the keys show it, the reference for coming back.
xdotool key Home
rest first

xdotool key Right
check "Right moves the selection" rest right
check "  the caption shows the next picture" caption_changed first right

xdotool key Home
rest home
check "Home returns to the first picture" same first home

xdotool mousemove 640 400 click 4
rest wheel
check "the wheel turned away from the user moves one picture on" same right wheel

xdotool click 5
rest wheelback
check "the wheel turned towards the user moves one picture back" same first wheelback

# A drag 350 px to the left (more than one picture width of 300) moves one picture on.
xdotool mousemove 900 400 mousedown 1 mousemove 700 380 mousemove 550 370 mouseup 1
rest dragged
check "a drag to the left moves the selection on" same right dragged

# Typing the start of a file name jumps to it: "de" is Delta, the fifth sample.
xdotool key d e
rest typed
check "typing a name selects that picture" differ typed dragged
xdotool key Home
rest home2

# The window follows a resize, and the carousel with it.
xdotool windowsize "$win" 800 600
narrow() {
  shot narrow && test "$(convert "$work/narrow.png" -crop 400x100+850+300 -format '%[fx:maxima]' info:)" = 0
}
check "after a resize nothing is drawn right of the window" wait_for 10 narrow
check "  and the selected picture is centred in it" rest resized
check "  the resized window differs from the full one" differ home2 resized
check "the viewer is still running" kill -0 "$viewer_pid"
exit $fail
