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
# Then it runs the same slides in the driver (pictoreel-script beside the viewer) on the
# manual clock, 10 ms a step with every picture loaded, at the window's size, with a
# screenshot after every step, and reports the step of the last visible change: the
# time a slide is designed to take on this folder.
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

# Seconds from the key to the last change seen on the screen; the screen counts as
# still after 2 s without a change. bench/screen_watch.c grabs the screen tens of times a
# second; without a compiler and the X headers, `import` screenshots are compared instead
# (a few a second).
watcher="$work/screen_watch"
cc -O2 -o "$watcher" "$(dirname "$0")/screen_watch.c" -lXext -lX11 2>/dev/null || watcher=
measure() {  # measure KEY
  if [ -n "$watcher" ]; then
    read -r took grabs < <("$watcher" "$1" 2)
    echo "$1: still after $took s ($grabs screen grabs)"
    return
  fi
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
# With PICTOREEL_STATS=1 in the environment the viewer's frame statistics are shown too.
[ -n "${PICTOREEL_STATS:-}" ] && grep 'frames/s' "$work/out.txt"

# The same slides in the driver, at the size of the viewer's window.
driver="$(dirname "$viewer")/pictoreel-script"
[ -x "$driver" ] || exit 0
# The viewer has the focus since the click: its window's inner size.
read -r width height < <(xdotool getactivewindow getwindowgeometry --shell 2>/dev/null |
  awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
[ -n "${width:-}" ] || { width=1280; height=800; }
kill "${hogs[@]}" 2>/dev/null
hogs=()
steps() {  # steps KEY: the step after which the driver's frames stop changing
  local script="$work/$1.script" k
  mkdir -p "$work/d$1"
  {
    echo "size $width $height"
    echo "host"
    echo "folder $work/pictures/*.jpg"
    echo "start"
    echo "key End"; echo "loader"; echo "settle"
    echo "key Home"; echo "loader"; echo "settle"
    echo "screenshot $work/d$1/0000.png"
    echo "key $1"
    for k in $(seq 1 400); do
      echo "tick 1"
      printf 'screenshot %s/d%s/%04d.png\n' "$work" "$1" "$k"
    done
  } >"$script"
  SDL_VIDEODRIVER=dummy "$driver" "$script" >/dev/null 2>&1 || { echo "driver failed on $1"; return; }
  local last=0 prev="" sum
  for k in $(seq 0 400); do
    sum=$(md5sum <"$(printf '%s/d%s/%04d.png' "$work" "$1" "$k")")
    [ "$sum" != "$prev" ] && last=$k
    prev=$sum
  done
  echo "$1 in the driver ($width x $height): last visible change after $last steps;" \
    "a still screen is due within $(echo "scale=2; 1.2 * $last / 100 + 0.5" | bc) s"
}
steps Right
steps End
