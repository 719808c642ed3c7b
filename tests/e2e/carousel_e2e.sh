#!/usr/bin/env bash
# End-to-end check of the carousel in the real viewer under its own Xvfb: the
# sample pictures appear as a carousel with the caption, and the picture comes to
# rest (two screenshots half a second apart are identical).
set -uo pipefail

viewer=${1:?usage: carousel_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; fail=1; fi
}
# Polls a condition for up to the given seconds.
wait_for() {  # wait_for SECONDS COMMAND...
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
shot() { import -window root "$work/$1.png" 2>/dev/null; }
# Mean brightness (0..1) of a region WxH+X+Y of a screenshot.
brightness() { convert "$work/$1.png" -crop "$2" -colorspace Gray -format '%[fx:mean]' info:; }
# Number of pixels that differ between two screenshots.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }

display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
viewer_pid=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
wait_for 5 xdpyinfo || { echo "FAIL - Xvfb did not start"; exit 1; }

"$viewer" >"$work/out.txt" 2>&1 &
viewer_pid=$!

# The selected picture stands in the middle, its caption below it.
lit() { shot now && awk -v b="$(brightness now 200x150+540+250)" 'BEGIN { exit !(b > 0.1) }'; }
check "the selected picture appears in the middle" wait_for 15 lit

# At rest the screen no longer changes.
still() {
  shot a && sleep 0.5 && shot b && test "$(differing a b)" = 0
}
check "the carousel comes to rest" wait_for 15 still
check "a caption stands at the bottom" \
  awk -v b="$(brightness b 300x40+490+755)" 'BEGIN { exit !(b > 0.02) }'
check "pictures stand on the right side" \
  awk -v b="$(brightness b 150x150+1100+300)" 'BEGIN { exit !(b > 0.05) }'
check "the left side is empty with the first picture selected" \
  awk -v b="$(brightness b 150x150+20+300)" 'BEGIN { exit !(b < 0.01) }'
check "the viewer is still running" kill -0 "$viewer_pid"
exit $fail
