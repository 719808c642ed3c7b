#!/usr/bin/env bash
# How fast the real viewer answers a key after a flood of random input.
#
# Starts the viewer under an Xvfb of its own, sends COUNT random X events (arrow,
# Home, End, Page, Enter and Space keys, pointer moves, left and right clicks, wheel
# turns) as fast as xdotool can, then presses End and measures how long it takes
# until the last picture's caption shows. A viewer that works through a backlog of
# queued input answers late; one that coalesces bursts answers within a frame or so.
#
#   usage: bench/input_flood.sh PATH/TO/pictoreel [COUNT] [FOLDER]
#   e.g.   bench/input_flood.sh build-release/bin/pictoreel 10000
set -uo pipefail

viewer=${1:?usage: input_flood.sh PATH/TO/pictoreel [COUNT] [FOLDER]}
count=${2:-10000}
folder=${3:-}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../tests/e2e/lib.sh"

viewer_pid=
xvfb=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 200

args=()
[ -n "$folder" ] && args=(--folder "$folder")
"$viewer" "${args[@]}" >"$work/out.txt" 2>&1 &
viewer_pid=$!

# The caption's letters (silver) as a black and white mask, whatever shows behind them.
caption() {
  shot "$1" && convert "$work/$1.png" -crop 600x50+340+745 +repage -fuzz 8% -fill black \
    +opaque "rgb(192,192,192)" -fill white -opaque "rgb(192,192,192)" "$work/$1-caption.png"
}
same_caption() {  # same_caption A B: the two masks differ in at most 60 pixels
  local d
  d=$(compare -metric AE "$work/$1-caption.png" "$work/$2-caption.png" null: 2>&1 | cut -d' ' -f1)
  [ "${d%.*}" -le 60 ] 2>/dev/null
}
still() { shot a && sleep 0.5 && shot b && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }

wait_for 20 still || { echo "the viewer did not come to rest"; exit 1; }
# The keyboard works once a click has given the carousel the focus.
xdotool mousemove 640 400 click 1
wait_for 20 still
xdotool key End
wait_for 30 still
caption last
xdotool key Home
wait_for 30 still
caption first
if same_caption first last; then
  echo "the first and the last picture show the same caption; cannot measure"
  exit 1
fi

# The flood: one xdotool process, COUNT commands without delays.
keys=(Right Left Home End Prior Next Return space Right Right Left)
flood=()
for ((i = 0; i < count; i++)); do
  case $((RANDOM % 8)) in
    0 | 1 | 2) flood+=(key --delay 0 "${keys[RANDOM % ${#keys[@]}]}") ;;
    3 | 4) flood+=(mousemove $((RANDOM % 1280)) $((RANDOM % 800))) ;;
    5) flood+=(click --delay 0 $((RANDOM % 2 == 0 ? 1 : 3))) ;;
    *) flood+=(click --delay 0 $((RANDOM % 2 == 0 ? 4 : 5))) ;;
  esac
done
start=$(date +%s.%N)
xdotool "${flood[@]}"
sent=$(date +%s.%N)
# Home first, so that End must move the selection and change the caption.
xdotool key Home
sleep 0.2
xdotool key End
asked=$(date +%s.%N)
answered=
polled=
for _ in $(seq 1 1200); do
  polled=$(date +%s.%N)
  caption now
  [ -n "${FLOOD_TRACE:-}" ] && echo "$(date +%s.%N) $(compare -metric AE "$work/now-caption.png" "$work/last-caption.png" null: 2>&1)" >&2
  if same_caption now last; then
    answered=$(date +%s.%N)
    break
  fi
  sleep 0.05
done
kill -0 "$viewer_pid" 2>/dev/null || { echo "the viewer is gone"; exit 1; }
# The screenshot that showed the answer was taken between the start of its poll and
# the end of it (a busy X server makes screenshots slow): both bounds are printed.
awk -v n="$count" -v s="$start" -v t="$sent" -v a="$asked" -v p="$polled" -v r="$answered" 'BEGIN {
  printf "events: %d sent in %.2f s\n", n, t - s
  if (r == "") { print "End not answered within 60 s"; exit 1 }
  printf "End answered between %.2f s and %.2f s after it was pressed\n", p - a, r - a
}'
