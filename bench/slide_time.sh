#!/usr/bin/env bash
# How long the real viewer takes, as a user sees it, from a key to a still screen.
#
# Writes COUNT photo-like pictures of 1920 x 1080 (12 different ones, repeated under
# new names), starts the viewer on them under an Xvfb of its own (1280 x 800, the
# window maximized by a window manager when one is installed), waits until every
# picture in view has arrived, goes to the last picture and back so that every
# picture is loaded, then presses Right once and, back at the first picture, End; for
# each it takes screenshots as fast as it can and reports the time
# from the key to the last screenshot that still changed. Run it beside two
# CPU-bound programs to see a busy machine: `BUSY=2 bench/slide_time.sh ...`.
# PICTOREEL_OFFSCREEN=1 in the environment makes the viewer draw every frame through
# its off-screen targets, as it did before frames went straight into the window.
#
#   usage: bench/slide_time.sh PATH/TO/pictoreel [COUNT]
#   e.g.   bench/slide_time.sh build-release/bin/pictoreel 200
set -uo pipefail

viewer=${1:?usage: slide_time.sh PATH/TO/pictoreel [COUNT]}
count=${2:-200}
busy=${BUSY:-0}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../tests/e2e/lib.sh"

viewer_pid=
xvfb=
wm=
hogs=()
trap 'kill $viewer_pid $wm $xvfb "${hogs[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/pictures"
for i in $(seq 0 11); do
  convert -size 480x270 "plasma:fractal" -seed "$i" -resize 1920x1080\! -quality 90 \
    "$work/v$i.jpg" 2>/dev/null || { echo "convert failed"; exit 1; }
done
for i in $(seq 0 $((count - 1))); do
  cp "$work/v$((i % 12)).jpg" "$work/pictures/$(printf 'p%04d.jpg' "$i")"
done

start_xvfb 210
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
fi
"$viewer" --folder "$work/pictures" >"$work/out.txt" 2>&1 &
viewer_pid=$!

still() { shot a && sleep 0.5 && shot b && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
wait_for 60 still || { echo "the viewer did not come to rest"; exit 1; }
xdotool mousemove 640 400 click 1
sleep 1
wait_for 60 still

for ((k = 0; k < busy; k++)); do
  (while :; do :; done) &
  hogs+=($!)
done

# Seconds from the key to the last change seen, screenshots compared one by one;
# the screen counts as still after 2 s without a change.
measure() {  # measure KEY
  local start last now prev=first n=0
  shot "$prev"
  start=$(date +%s.%N)
  xdotool key "$1"
  last=$start
  while :; do
    n=$((n + 1))
    shot "s$n"
    now=$(date +%s.%N)
    if [ "$(compare -metric AE "$work/$prev.png" "$work/s$n.png" null: 2>&1 | cut -d' ' -f1)" != 0 ]; then
      last=$now
    elif [ "$(echo "$now - $last > 2" | bc)" = 1 ]; then
      break
    fi
    rm -f "$work/$prev.png"
    prev="s$n"
  done
  echo "$1: still after $(echo "$last - $start" | bc) s ($n screenshots)"
}

# Every picture loaded first, as the slides are compared with the driver's with the
# pictures there: to the last picture and back.
xdotool key End
sleep 1
wait_for 120 still
xdotool key Home
sleep 1
wait_for 60 still

measure Right
xdotool key Home
sleep 1
wait_for 60 still
measure End
