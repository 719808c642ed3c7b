#!/usr/bin/env bash
# End-to-end checks of the real viewer under its own Xvfb: the information box of
# "/ih" with and without a display, and the maximized main window otherwise.
set -uo pipefail

viewer=${1:?usage: shell_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# The id of the top-level window with exactly this name, if there is one.
# awk reads the whole tree: stopping at the first match could leave xwininfo writing into a
# closed pipe, and under pipefail the lookup would fail though the window is there.
window_named() { xwininfo -root -tree 2>/dev/null | awk -v n="\"$1\":" '!found && ($2 == n || index($0, n)) {print $1; found = 1}' | grep .; }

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

# The box reads the same under every locale: under LANG=C as under a UTF-8 locale, its text
# is drawn (dark pixels on the box) and the window looks alike to the pixel.
for lang in C C.UTF-8; do
  LANG=$lang LC_ALL= LC_CTYPE= "$viewer" /ih >/dev/null 2>&1 &
  viewer_pid=$!
  check "/ih under LANG=$lang shows its box" wait_for 5 window_named "Wirebench Info"
  box=$(window_named "Wirebench Info")
  check "/ih under LANG=$lang captions its box 'Wirebench Info'" \
    bash -c "xprop -id '$box' WM_NAME | grep -q '\"Wirebench Info\"'"
  # A window is drawn once it is mapped; two captures alike tell the drawing has ended.
  box_drawn() {
    import -window "$box" "$work/box1.png" 2>/dev/null && sleep 0.2 &&
      import -window "$box" "$work/box-$lang.png" 2>/dev/null &&
      test "$(compare -metric AE "$work/box1.png" "$work/box-$lang.png" null: 2>&1)" = 0
  }
  check "/ih under LANG=$lang draws its box" wait_for 5 box_drawn
  dark=$(convert "$work/box-$lang.png" -colorspace Gray -threshold 40% -format '%[fx:round(w*h*(1-mean))]' info: 2>/dev/null)
  check "/ih under LANG=$lang draws its text (${dark:-no} dark pixels)" test "${dark:-0}" -gt 150
  kill "$viewer_pid" 2>/dev/null
  wait "$viewer_pid" 2>/dev/null
  viewer_pid=
done
check "/ih draws the same box under LANG=C and LANG=C.UTF-8" \
  test "$(compare -metric AE "$work/box-C.png" "$work/box-C.UTF-8.png" null: 2>&1)" = 0

# SIGTERM ends the box and the program, and leaves no process of it behind.
"$viewer" /ih >/dev/null 2>&1 &
viewer_pid=$!
check "/ih shows its box before SIGTERM" wait_for 5 window_named "Wirebench Info"
family="$viewer_pid $(pgrep -P "$viewer_pid" | tr '\n' ' ')"
kill -TERM "$viewer_pid"
gone() { for p in $family; do kill -0 "$p" 2>/dev/null && return 1; done; return 0; }
check "/ih ends on SIGTERM" wait_for 5 gone
check "/ih leaves no process behind ($family)" gone
check "/ih takes its box with it" bash -c "! xwininfo -root -tree | grep -q '\"Wirebench Info\"'"
for p in $family; do kill -KILL "$p" 2>/dev/null; done
wait "$viewer_pid" 2>/dev/null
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
