#!/usr/bin/env bash
# The first picture on screen and the memory at rest of viewers started on one folder, side by
# side: each run starts every viewer in turn, so that the machine's load falls on all alike.
#
# Runs on the display in DISPLAY (an Xvfb with a window manager, for example
# `Xvfb :45 -screen 0 1920x1080x24 & DISPLAY=:45 openbox &`), which must show no other window:
# a picture already on screen counts as every viewer's first. The first picture is timed by
# bench/start_watch.c from the viewer's launch to the first screen grab with a picture on it;
# the resident memory is read after REST seconds (4 by default) with the viewer still. Each
# watch lasts WATCH seconds (3 by default; give large pictures on a busy machine more): a run
# without a picture within it counts as WATCH seconds.
# The median, the fastest and the slowest of RUNS runs are printed for each viewer, then the
# median resident memory. With PICTOREEL_STATS=1 in the environment, Pictoreel's own line of
# start-up stages of each run goes to stats.txt in the working folder (printed at the end).
#
#   usage: bench/start_time.sh RUNS FOLDER COMMAND...
#   e.g.   bench/start_time.sh 9 /tmp/photos build/bin/pictoreel 'nsxiv -r' imv-x11 feh
# Each COMMAND is started with FOLDER as its last argument; quote a command with options.
set -uo pipefail

runs=${1:?usage: start_time.sh RUNS FOLDER COMMAND...}
folder=${2:?usage: start_time.sh RUNS FOLDER COMMAND...}
shift 2
[ $# -gt 0 ] || { echo "usage: start_time.sh RUNS FOLDER COMMAND..."; exit 2; }
rest=${REST:-4}
watch=${WATCH:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
cc -O2 "$here/start_watch.c" -o "$work/start_watch" -lXext -lX11 || exit 1

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }

for ((run = 0; run < runs; run++)); do
  k=0
  for viewer in "$@"; do
    # shellcheck disable=SC2086
    "$work/start_watch" "$watch" $viewer "$folder" >"$work/watch.txt" 2>"$work/err.txt"
    awk -v watch="$watch" '{print $4 < 0 ? watch : $4}' "$work/watch.txt" >>"$work/first.$k"
    grep 'pictoreel: start ' "$work/err.txt" >>"$work/stats.txt"
    sleep 0.5
    # shellcheck disable=SC2086
    $viewer "$folder" >/dev/null 2>&1 &
    pid=$!
    sleep "$rest"
    awk '/VmRSS/ {print $2 / 1024}' "/proc/$pid/status" >>"$work/rss.$k"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 0.5
    k=$((k + 1))
  done
done

k=0
for viewer in "$@"; do
  printf '%-40s first picture median %.3f s (fastest %.3f, slowest %.3f), RSS at rest %.1f MiB\n' \
    "$viewer" "$(median <"$work/first.$k")" "$(sort -g "$work/first.$k" | head -1)" \
    "$(sort -g "$work/first.$k" | tail -1)" "$(median <"$work/rss.$k")"
  k=$((k + 1))
done
[ -s "$work/stats.txt" ] && cat "$work/stats.txt"
exit 0
