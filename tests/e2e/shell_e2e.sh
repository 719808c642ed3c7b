#!/usr/bin/env bash
# End-to-end checks of the real viewer under its own Xvfb: the information box of
# "/ih" with and without a display, and the maximized main window otherwise.
set -uo pipefail

viewer=${1:?usage: shell_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# The id of the top-level window with exactly this name, if there is one.
window_named() { xwininfo -root -tree 2>/dev/null | awk -v n="\"$1\":" '$2 == n || index($0, n) {print $1; exit}' | grep .; }

# Without a display the text goes to standard output and the exit code is 0.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 20 "$viewer" /ih)
code=$?
check "/ih without a display exits 0" test "$code" -eq 0
check "/ih without a display prints the text" test "$out" = "Сделано в Wirebench."

start_xvfb 90
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
viewer_pid=

# With a display: a box captioned "Wirebench Info", closed with its OK button.
"$viewer" /ih >/dev/null 2>&1 &
viewer_pid=$!
check "/ih shows its box" wait_for 5 window_named "Wirebench Info"
check "/ih creates no main window" bash -c "! xwininfo -root -tree | grep -q '\"Form\"'"
box=$(window_named "Wirebench Info")
xdotool windowfocus "$box" >/dev/null 2>&1
xdotool key Return
wait "$viewer_pid"
check "/ih exits 0 once OK is pressed" test $? -eq 0
viewer_pid=

# Any other first argument is a path: it starts the viewer, one window "Form", maximized, when
# it names a picture, and ends it with status 1 and no window when it names nothing.
"$viewer" /IH >/dev/null 2>"$work/err.txt"
check "'/IH' names nothing: status 1" test $? -eq 1
check "'/IH' is named on stderr" grep -q "/IH: no such file or folder" "$work/err.txt"
check "'/IH' opens no window" bash -c "! xwininfo -root -tree | grep -q '\"Form\"\\|Wirebench Info'"
convert -size 60x40 xc:red "$work/ih.jpg"
cp "$work/ih.jpg" "$work/ih"
cp "$work/ih.jpg" "$work/x"
viewer_abs=$(cd "$(dirname "$viewer")" && pwd)/$(basename "$viewer")
for arg in ih "x /ih"; do
  # shellcheck disable=SC2086
  (cd "$work" && exec "$viewer_abs" $arg) >/dev/null 2>&1 &
  viewer_pid=$!
  check "'$arg' opens the main window" wait_for 5 window_named Form
  maximized() {
    xprop -name Form _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ &&
      xwininfo -name Form | grep -q 'Width: 1280'
  }
  check "'$arg' shows it maximized" wait_for 5 maximized
  kill "$viewer_pid" 2>/dev/null
  wait "$viewer_pid" 2>/dev/null
  viewer_pid=
done
exit $fail
