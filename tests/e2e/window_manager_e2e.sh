#!/usr/bin/env bash
# A viewer started together with its window manager (as a session's start runs both) shows
# its window: openbox, still taking over the screen, may drop the first request to map it,
# and a viewer that waited for that map without a bound never showed (five of six starts
# here). Three rounds, each on an Xvfb of its own, openbox and the viewer started at once.
#
#   usage: window_manager_e2e.sh PATH/TO/pictoreel
set -u
viewer=$(realpath "${1:?usage: window_manager_e2e.sh PATH/TO/pictoreel}")
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
viewer_pid=
wm=
xvfb=
trap 'kill $viewer_pid $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# Whether the viewer's main window is on the screen (mapped and viewable).
viewable() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"Form":/ && !found {print $1; found = 1}')
  test -n "$id" && xwininfo -id "$id" 2>/dev/null | grep 'IsViewable' >/dev/null
}

for round in 1 2 3; do
  start_xvfb 500
  openbox >/dev/null 2>&1 &
  wm=$!
  PICTOREEL_QUIET=1 "$viewer" >"$work/out.txt" 2>&1 &
  viewer_pid=$!
  check "round $round: the window shows beside a window manager starting with it" \
    wait_for 15 viewable
  check "round $round: the viewer still runs" kill -0 "$viewer_pid"
  kill "$viewer_pid" "$wm" "$xvfb" 2>/dev/null
  wait "$viewer_pid" "$wm" "$xvfb" 2>/dev/null
  viewer_pid= wm= xvfb=
done
exit $fail
