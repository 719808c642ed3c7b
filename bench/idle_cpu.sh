#!/usr/bin/env bash
# Idle CPU of the real viewer at rest: starts it on a virtual X display, waits until its
# pictures have arrived and the carousel stands still, then reads the process's CPU time and
# the wake-ups of all its threads (context switches) over a span of seconds.
#
#   bench/idle_cpu.sh VIEWER [SECONDS] [SETTLE] [viewer arguments...]
#
# SECONDS defaults to 10, SETTLE (the seconds given to start, load and come to rest) to 8.
# Without a DISPLAY an Xvfb of its own runs on :99. Prints cpu_pct (percent of one core),
# cpu_s, wakeups_per_s (voluntary and involuntary context switches of every thread), and the
# process's resident memory at rest at the end of the span (rest_rss_mib) and its peak so far
# (peak_rss_mib).
set -euo pipefail

viewer=${1:?usage: idle_cpu.sh VIEWER [SECONDS] [SETTLE] [viewer arguments...]}
span=${2:-10}
settle=${3:-8}
shift $(($# < 3 ? $# : 3))

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :99 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:99
  sleep 1
fi
"$viewer" "$@" >/dev/null 2>&1 &
viewer_pid=$!
cleanup() {
  kill "$viewer_pid" 2>/dev/null || true
  wait "$viewer_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# CPU ticks (user + system) of the whole process.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$viewer_pid/stat"; }
# Context switches of every thread of the process.
switches() {
  cat /proc/"$viewer_pid"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}'
}

sleep "$settle"
kill -0 "$viewer_pid"
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks); s0=$(switches); start=$(date +%s.%N)
sleep "$span"
t1=$(cpu_ticks); s1=$(switches); end=$(date +%s.%N)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$viewer_pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$viewer_pid/status")
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v a="$start" -v b="$end" -v hz="$hz" \
  -v rss="$rss" -v hwm="$hwm" \
  'BEGIN {
     wall = b - a; cpu = (t1 - t0) / hz;
     printf "span_s=%.1f cpu_s=%.3f cpu_pct=%.3f wakeups_per_s=%.1f rest_rss_mib=%.1f peak_rss_mib=%.1f\n", wall, cpu, 100 * cpu / wall, (s1 - s0) / wall, rss / 1024, hwm / 1024
   }'
