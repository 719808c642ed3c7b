#!/usr/bin/env bash
# Every way out ends the viewer with status 0: Escape, Ctrl+Q, the window manager's close,
# SIGTERM and SIGINT. Each destroys the carousel and stops its loader on the way; a viewer
# built with AddressSanitizer (-DPICTOREEL_SANITIZE=address) also reports any leak in its exit
# status, with what system libraries keep for good suppressed by tests/lsan.supp.
#
#   usage: exit_e2e.sh PATH/TO/pictoreel
set -u
viewer=$(realpath "${1:?usage: exit_e2e.sh PATH/TO/pictoreel}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# shellcheck source=lib.sh
source "$here/lib.sh"
export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0"
export PICTOREEL_QUIET=1
# Libraries the viewer is started with loaded for good (EXIT_CHECK_PRELOAD): SDL unloads Mesa's
# driver before the leak check runs, and what the driver keeps for the life of the process
# then looks lost, in a library the leak checker can no longer name.
preload=()
[ -n "${EXIT_CHECK_PRELOAD:-}" ] && preload=(LD_PRELOAD="$EXIT_CHECK_PRELOAD")

start_xvfb 900
start_openbox
viewer_pid=
trap 'kill $viewer_pid $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
window() { xwininfo -root -tree | grep -q '"Form"'; }
gone() { ! kill -0 "$viewer_pid" 2>/dev/null; }

for way in Escape ctrl+q alt+F4 TERM INT; do
  # A job started by a script ignores SIGINT unless told otherwise; a terminal's does not.
  env --default-signal=INT "${preload[@]}" "$viewer" >"$work/out.txt" 2>&1 &
  viewer_pid=$!
  check "$way: the window opens" wait_for 30 window
  # While the loader still decodes, and again at rest.
  case $way in
    TERM | INT) kill -s "$way" "$viewer_pid" ;;
    *)
      wait_for 30 still
      xdotool search --sync --name '^Form$' windowactivate --sync >/dev/null 2>&1
      xdotool key "$way"
      ;;
  esac
  check "$way: the viewer ends within 10 s" wait_for 10 gone
  gone || kill -KILL "$viewer_pid"
  wait "$viewer_pid"
  code=$?
  viewer_pid=
  check "$way: with status 0" test "$code" -eq 0
  check "$way: without a sanitizer's report" bash -c "! grep -q 'Sanitizer' '$work/out.txt'"
  [ "$code" -eq 0 ] || tail -30 "$work/out.txt"
  wait_for 10 bash -c "! xwininfo -root -tree | grep -q '\"Form\"'"
done
exit $fail
