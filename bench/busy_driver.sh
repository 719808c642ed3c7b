#!/usr/bin/env bash
# The pictures in view of a folder through the driver (`folder`, `start`, `loader`), on an idle
# machine and beside BUSY CPU-bound programs (`yes > /dev/null`, 2 by default), RUNS times each
# in turn. For every run it prints when the pictures in view had all arrived (the driver's
# output after `loader`) and when the driver's process had ended, in milliseconds from its
# start; then the median and the slowest of each, and the slowest busy run against the median
# idle one.
#
#   usage: bench/busy_driver.sh RUNS PATH/TO/pictoreel-script FOLDER [BUSY]
#   e.g.   bench/busy_driver.sh 10 build/bin/pictoreel-script /tmp/photos
set -uo pipefail

runs=${1:?usage: busy_driver.sh RUNS PATH/TO/pictoreel-script FOLDER [BUSY]}
driver=${2:?usage: busy_driver.sh RUNS PATH/TO/pictoreel-script FOLDER [BUSY]}
folder=${3:?usage: busy_driver.sh RUNS PATH/TO/pictoreel-script FOLDER [BUSY]}
busy=${4:-2}
work=$(mktemp -d)
busy_pids=()
trap 'kill "${busy_pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
printf 'folder %s/*.jpg\nstart\nloader\nsettle 0\n' "$folder" >"$work/in_view.script"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# run BUSY: one run of the driver beside BUSY programs; prints "LOADED EXIT".
run() {
  busy_pids=()
  for ((i = 0; i < $1; i++)); do
    yes >/dev/null &
    busy_pids+=($!)
  done
  [ "$1" -gt 0 ] && sleep 0.2
  local start loaded=-1 line
  start=$(now_ms)
  while read -r line; do
    [ "$loaded" -lt 0 ] && loaded=$(($(now_ms) - start))
    : "$line"
  done < <("$driver" "$work/in_view.script" 2>/dev/null)
  local ended=$(($(now_ms) - start))
  kill "${busy_pids[@]}" 2>/dev/null
  wait "${busy_pids[@]}" 2>/dev/null
  busy_pids=()
  echo "$loaded $ended"
}

for ((r = 1; r <= runs; r++)); do
  read -r il ie < <(run 0)
  read -r bl be < <(run "$busy")
  echo "$il $ie $bl $be" >>"$work/runs"
  printf 'run %2d  idle: in view %5d ms, ended %5d ms   busy:%d: in view %5d ms, ended %5d ms\n' \
    "$r" "$il" "$ie" "$busy" "$bl" "$be"
done

median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }
worst() { sort -n | tail -1; }
col() { awk -v c="$1" '{print $c}' "$work/runs"; }
idle_median=$(col 1 | median)
printf 'idle:   in view median %d ms, slowest %d; ended median %d ms, slowest %d\n' \
  "$idle_median" "$(col 1 | worst)" "$(col 2 | median)" "$(col 2 | worst)"
printf 'busy:%d: in view median %d ms, slowest %d; ended median %d ms, slowest %d\n' "$busy" \
  "$(col 3 | median)" "$(col 3 | worst)" "$(col 4 | median)" "$(col 4 | worst)"
awk -v m="$idle_median" -v w="$(col 3 | worst)" -v e="$(col 4 | worst)" \
  'BEGIN {printf "slowest busy against the idle median: in view %.1f x, ended %.1f x\n", w / m, e / m}'
