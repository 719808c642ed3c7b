#!/usr/bin/env bash
# End-to-end check of the carousel in the real viewer under its own Xvfb: the
# sample pictures appear as a carousel with the caption, and the picture comes to
# rest (two screenshots half a second apart are identical).
set -uo pipefail

viewer=${1:?usage: carousel_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# Mean brightness (0..1) of a region WxH+X+Y of a screenshot.
brightness() { convert "$work/$1.png" -crop "$2" -colorspace Gray -format '%[fx:mean]' info:; }
# Number of pixels that differ between two screenshots.

viewer_pid=
xvfb=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 500

"$viewer" >"$work/out.txt" 2>&1 &
viewer_pid=$!

# The selected picture stands in the middle, its caption below it.
lit() { shot now && awk -v b="$(brightness now 200x150+540+250)" 'BEGIN { exit !(b > 0.1) }'; }
check "the selected picture appears in the middle" wait_for 15 lit

# At rest the screen no longer changes.
check "the carousel comes to rest" wait_for 15 still
check "a caption stands at the bottom" \
  awk -v b="$(brightness b 300x40+490+755)" 'BEGIN { exit !(b > 0.02) }'
check "pictures stand on the right side" \
  awk -v b="$(brightness b 150x150+1100+300)" 'BEGIN { exit !(b > 0.05) }'
check "the left side is empty with the first picture selected" \
  awk -v b="$(brightness b 150x150+20+300)" 'BEGIN { exit !(b < 0.01) }'
check "the viewer is still running" kill -0 "$viewer_pid"
exit $fail
