#!/usr/bin/env bash
# A frame drawn straight into the window shows the same pixels as one drawn through the
# off-screen target and copied (PICTOREEL_OFFSCREEN=1): the viewer is run both ways under
# one Xvfb, brought to rest at the start and after two steps to the right, and the
# screenshots are compared with a small tolerance for the rounding of the renderer.
# On a mismatch both screenshots are kept in ${E2E_KEEP:-/tmp}.
set -uo pipefail

viewer=${1:?usage: one_pass_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
keep=${E2E_KEEP:-/tmp}

viewer_pid=
xvfb=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 900

# Runs the viewer with the given environment and shoots its rest states: NAME-start and
# NAME-right.
run() {  # run NAME [VAR=VALUE]...
  local name=$1
  shift
  env "$@" "$viewer" >"$work/$name.txt" 2>&1 &
  viewer_pid=$!
  local win=
  found() { win=$(xwininfo -root -tree | awk '/"Form":/ {print $1; exit}'); test -n "$win"; }
  wait_for 10 found || { echo "FAIL - no main window ($name)"; return 1; }
  xdotool windowfocus "$win" 2>/dev/null
  rest "$name-start" || { echo "FAIL - no rest at the start ($name)"; return 1; }
  # A click on the empty background gives the carousel the keyboard focus.
  xdotool mousemove 40 40 click 1
  xdotool key Right
  xdotool key Right
  rest "$name-right" || { echo "FAIL - no rest after Right ($name)"; return 1; }
  kill "$viewer_pid" 2>/dev/null
  wait "$viewer_pid" 2>/dev/null
  viewer_pid=
}

# Pixels differing by more than the renderer's rounding; at most a few hundred stray ones
# of the 1,024,000 on the screen may differ.
matches() {  # matches STATE
  local n
  n=$(compare -fuzz 3% -metric AE "$work/straight-$1.png" "$work/offscreen-$1.png" null: 2>&1 | cut -d' ' -f1)
  echo "     $1: $n pixels differ"
  if [ "${n%.*}" -le 500 ] 2>/dev/null; then return 0; fi
  cp "$work/straight-$1.png" "$keep/one_pass-straight-$1.png"
  cp "$work/offscreen-$1.png" "$keep/one_pass-offscreen-$1.png"
  echo "     kept $keep/one_pass-straight-$1.png and $keep/one_pass-offscreen-$1.png"
  return 1
}

run straight PICTOREEL_OFFSCREEN=0 || exit 1
run offscreen PICTOREEL_OFFSCREEN=1 || exit 1
check "the start is drawn alike straight and off-screen" matches start
check "two steps on, both ways still agree" matches right
# The comparison can fail: the two runs show different pictures.
check "the states compared differ from each other" \
  test "$(compare -metric AE "$work/straight-start.png" "$work/straight-right.png" null: 2>&1 | cut -d' ' -f1)" != 0
exit $fail
