#!/usr/bin/env bash
# End-to-end check of pictures at their true shape in the real viewer, under its own Xvfb with a
# window manager: a folder opened from the command line, Enter (the large view), F11
# (fullscreen), Escape (out of the large view, then out of fullscreen), a resize by the window
# manager, and Escape closing the viewer. Each step is checked on a screenshot: the selected
# picture's place, size and proportions.
set -uo pipefail

viewer=${1:?usage: view_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
viewer_pid=
xvfb=
wm=
trap 'kill $viewer_pid $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# The selected picture is red, 3:2; the one after it green and tall.
mkdir -p "$work/pics"
convert -size 1500x1000 xc:'#e00000' "$work/pics/a.jpg"
convert -size 1000x1600 xc:'#00c000' "$work/pics/b.jpg"

start_xvfb 900
start_openbox
sleep 0.5

# The box of the screenshot's bright red pixels: "W H X Y".
red_box() {
  convert "$work/$1.png" -fuzz 12% -fill black +opaque '#e00000' -fill white -opaque '#e00000' \
    -format '%@' info: | tr 'x+' '  '
}
# The viewer's window as "X Y W H" of its client area.
client() {
  local id
  id=$(xdotool search --name '^Form$' | head -1)
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}
# Checks that the red picture is 3:2 within 3 %, centred in the client area within 3 px, and
# inside it; with "fills", also that it reaches two opposite edges of the client area.
placed() {  # placed SHOT [fills]
  read -r w h x y <<<"$(red_box "$1")"
  read -r cx cy cw ch <<<"$(client)"
  echo "     $1: red ${w}x${h}+${x}+${y} in ${cw}x${ch}+${cx}+${cy}"
  awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" -v cx="$cx" -v cy="$cy" -v cw="$cw" -v ch="$ch" \
    -v fills="${2:-}" 'BEGIN {
      ok = w > 20 && h > 20;
      ok = ok && (w / h) > 1.5 * 0.97 && (w / h) < 1.5 * 1.03;
      ok = ok && ((x + w / 2) - (cx + cw / 2))^2 <= 9 && ((y + h / 2) - (cy + ch / 2))^2 <= 9;
      ok = ok && x >= cx && y >= cy && x + w <= cx + cw && y + h <= cy + ch;
      if (fills != "") ok = ok && (w >= cw - 3 || h >= ch - 3);
      exit !ok }'
}

"$viewer" "$work/pics" >"$work/out.txt" 2>&1 &
viewer_pid=$!
check "the viewer comes to rest" wait_for 20 still
shot carousel
check "the red picture stands in the middle at its own shape" placed carousel
read -r w0 _ <<<"$(red_box carousel)"

xdotool key Return
check "Enter: the large view comes to rest" wait_for 15 still
shot large
check "the large view fills the window at the picture's shape" placed large fills

xdotool key F11
fullscreen() { xprop -id "$(xdotool search --name '^Form$' | head -1)" _NET_WM_STATE | grep -q FULLSCREEN; }
check "F11: fullscreen" wait_for 5 fullscreen
check "fullscreen comes to rest" wait_for 15 still
shot fullscreen
check "the large view fills the whole screen" placed fullscreen fills
read -r _ _ cw ch <<<"$(client)"
check "the window covers the screen" test "$cw x $ch" = "1280 x 800"

xdotool key Escape
check "Escape: back from the large view" wait_for 15 still
shot back
check "the picture stands at its carousel size again" placed back
read -r w1 _ <<<"$(red_box back)"
check "as large as before the large view ($w1 vs $w0)" test $((w1 - w0)) -ge -2 -a $((w1 - w0)) -le 2
check "still fullscreen" fullscreen

xdotool key Escape
notfull() { ! fullscreen; }
check "Escape: out of fullscreen" wait_for 5 notfull
xdotool windowsize "$(xdotool search --name '^Form$' | head -1)" 900 600
resized() { read -r _ _ cw ch <<<"$(client)"; test "$cw" -le 900 && test "$ch" -le 600; }
check "the window manager resizes the window" wait_for 5 resized
check "the resized window comes to rest" wait_for 15 still
shot resized
check "the picture stands centred in the resized window" placed resized

xdotool key Escape
gone() { ! kill -0 "$viewer_pid" 2>/dev/null; }
check "Escape closes the viewer" wait_for 2 gone
wait "$viewer_pid"
check "with status 0" test $? -eq 0
viewer_pid=

# The display's scale from the X resource Xft.dpi: at 192 dpi the caption is twice as high as at
# 96 (the caption is the light text in the window's bottom rows).
caption_height() {  # caption_height SHOT (the window maximized on the 1280 x 800 screen)
  convert "$work/$1.png" -crop 1280x120+0+680 +repage -threshold 50% -format '%@' info: |
    sed 's/^[0-9]*x\([0-9]*\).*/\1/'
}
for dpi in 96 192; do
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
  "$viewer" "$work/pics" >"$work/out.txt" 2>&1 &
  viewer_pid=$!
  check "at $dpi dpi the viewer comes to rest" wait_for 20 still
  shot "dpi$dpi"
  xdotool key ctrl+q
  wait "$viewer_pid"
  viewer_pid=
done
xprop -root -remove RESOURCE_MANAGER
h96=$(caption_height dpi96)
h192=$(caption_height dpi192)
check "Xft.dpi 192 doubles the caption's height ($h96 -> $h192)" \
  awk -v a="$h96" -v b="$h192" 'BEGIN { exit !(a > 5 && b >= 1.8 * a && b <= 2.2 * a) }'
exit $fail
