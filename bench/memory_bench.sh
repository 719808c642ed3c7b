#!/usr/bin/env bash
# Whole-process time and peak resident memory of the headless driver on real-size folders:
#
#   folder10     10 small JPEGs: start and the first frame (the reference for folder100k)
#   folder100k   100,000 small JPEGs: start and the first frame
#   browse12mp   COUNT (default 100) photos of 12 megapixels, browsed one Right at a time to
#                the last, waiting for every decode (the full-size one included) at each step
#   loadall      200 pictures of 1920 x 1080 under ilLoadAll, every one decoded and drawn
#   jump         COUNT (default 10000) JPEGs of 400 x 300: End, then Home, waiting for the
#                loader and letting each slide come to rest
#
# The pictures are written at run time into a temporary folder (one picture per case, copied:
# the decoder reads each file all the same).
#
#   usage: [RUNS=N] [COUNT=N] bench/memory_bench.sh PATH/TO/pictoreel-script [CASE]...
#   e.g.   bench/memory_bench.sh build/bin/pictoreel-script folder10 folder100k browse12mp loadall
set -euo pipefail

driver=$(realpath "${1:?usage: memory_bench.sh PATH/TO/pictoreel-script [CASE [COUNT]]...}")
shift
[ $# -gt 0 ] || set -- folder10 folder100k browse12mp loadall
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PICTOREEL_QUIET=1

# folder NAME COUNT WIDTH HEIGHT: COUNT JPEGs of WIDTH x HEIGHT in $work/NAME.
folder() {
  local dir=$work/$1 count=$2 i
  mkdir -p "$dir"
  convert -size "$3x$4" gradient:'#d04020-#2060c0' -attenuate 0.3 +noise Uniform -quality 90 \
    "$dir/p000000.jpg"
  python3 -c 'import sys
d, n = sys.argv[1], int(sys.argv[2])
b = open(d + "/p000000.jpg", "rb").read()
for i in range(1, n):
    open("%s/p%06d.jpg" % (d, i), "wb").write(b)' "$dir" "$count"
  # The kernel writes a fresh folder back to disk for a while: wait for it, so that the
  # timings are the viewer's and not the write-back's.
  sync
}

# run NAME SCRIPT: runs the driver and prints elapsed seconds and peak RSS in MiB.
run() {
  local name=$1 script=$work/$1.script
  printf '%s\n' "$2" >"$script"
  local start end secs kib
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time" "$driver" "$script" >"$work/out" 2>&1 || {
    echo "$name: the driver failed:"; tail -5 "$work/out"; return 1; }
  end=$(date +%s%N)
  # Wall time to the millisecond (time(1) gives hundredths only).
  secs=$(echo "($end - $start) / 1000000000" | bc -l)
  read -r kib <"$work/time"
  printf '%-12s %8.3f s  %8.1f MiB peak RSS\n' "$name" "$secs" "$(echo "$kib / 1024" | bc -l)"
}

# RUNS (default 1) runs of each first-frame case: single runs of a fraction of a second
# vary with what else the machine does, so compare medians.
first_frame() {  # first_frame NAME COUNT
  folder "$1" "$2" 160 120
  local i
  for ((i = 0; i < ${RUNS:-1}; i++)); do
    run "$1" "size 1280 720
host
folder $work/$1/*.jpg
start
tick 1"
  done
}

for case in "$@"; do
  case $case in
    folder10) first_frame folder10 10 ;;
    folder100k) first_frame folder100k 100000 ;;
    browse12mp)
      count=${COUNT:-100}
      folder browse "$count" 4000 3000
      steps=$(for ((i = 1; i < count; i++)); do printf 'key Right\nloader\ntick 5\n'; done)
      run browse12mp "size 1280 720
host
folder $work/browse/*.jpg
start
loader
$steps
settle
dump $work/last.json"
      python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
s = d["control"]["ImageSelected"]
e = d["images"][s]
print("             selected %d of %d, texture %s, TextureWidth x Height %d x %d" % (
    s, len(d["images"]), e["TextureSize"], e["TextureWidth"], e["TextureHeight"]))' "$work/last.json" ;;
    loadall)
      folder loadall 200 1920 1080
      run loadall "size 1280 720
host
set ImageLoading ilLoadAll
folder $work/loadall/*.jpg
start
loader
tick 5" ;;
    jump)
      folder jump "${COUNT:-10000}" 400 300
      run jump "size 1280 720
host
folder $work/jump/*.jpg
start
loader
key End
loader
tick 300
key Home
loader
tick 300" ;;
    *) echo "unknown case $case" >&2; exit 2 ;;
  esac
done
