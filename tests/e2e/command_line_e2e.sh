#!/usr/bin/env bash
# End-to-end checks of the viewer's command line: --help and --version without a window, the
# exit status and message without a display, a missing path before the designed start, and
# `pictoreel FILE` under its own Xvfb showing that picture in front, its folder around it.
set -uo pipefail

viewer=${1:?usage: command_line_e2e.sh PATH/TO/pictoreel}
work=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
viewer_pid=
xvfb=
trap 'kill $viewer_pid $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# Without a display: each case gives its exit status and output, and none waits.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 20 "$viewer" "$@"; }
out=$(no_display --help 2>"$work/err")
check "--help exits 0" test $? -eq 0
check "--help prints the usage to stdout" grep -q '^Usage: pictoreel' <<<"$out"
out=$(no_display --version 2>"$work/err")
check "--version exits 0" test $? -eq 0
check "--version prints the version to stdout" grep -qE '^pictoreel [0-9]+(\.[0-9]+)+$' <<<"$out"
out=$(no_display "$work" 2>"$work/err")
code=$?
check "no display exits 1 (not killed by the timeout)" test "$code" -eq 1
check "no display says why on stderr" grep -q 'display' "$work/err"
check "no display prints nothing on stdout" test -z "$out"

# The pictures: red, green and blue, with mixed-case extensions and a file of another kind.
mkdir -p "$work/pics"
convert -size 300x200 xc:'#e00000' "$work/pics/a.jpg"
convert -size 300x200 xc:'#00c000' "$work/pics/b.PNG"
convert -size 300x200 xc:'#0000e0' "$work/pics/c.Jpeg"
echo "not a picture" >"$work/pics/notes.txt"

start_xvfb 700
# The mean colour of a region WxH+X+Y of a screenshot, as "r g b" in 0..255.
colour() {
  convert "$work/$1.png" -crop "$2" -scale 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# True when the screenshot's region is mostly the one channel given (r, g or b).
mostly() {  # mostly SHOT REGION CHANNEL
  read -r r g b <<<"$(colour "$1" "$2")"
  case $3 in
    r) ((r > 120 && g < 60 && b < 60)) ;;
    g) ((g > 120 && r < 60 && b < 60)) ;;
    b) ((b > 120 && r < 60 && g < 60)) ;;
  esac
}

# pictoreel FILE: its folder, that picture in front. The selected picture stands in the middle.
"$viewer" "$work/pics/b.PNG" >"$work/out.txt" 2>&1 &
viewer_pid=$!
front_green() { shot now && mostly now 40x40+620+300 g; }
check "pictoreel FILE shows that picture in front" wait_for 15 front_green
check "the carousel comes to rest" wait_for 15 still
check "the picture before it stands on the left" mostly b 60x60+250+300 r
check "the picture after it stands on the right" mostly b 60x60+970+300 b
check "the viewer is still running" kill -0 "$viewer_pid"
kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
viewer_pid=

# A first argument that names nothing: one line naming it, then the designed start.
"$viewer" "$work/missing.jpg" >"$work/out.txt" 2>"$work/err.txt" &
viewer_pid=$!
window() { xwininfo -root -tree | grep -q '"Form"'; }
check "a missing first path still opens the main window" wait_for 15 window
check "a missing first path is named on stderr" grep -q "$work/missing.jpg: no such file or folder" "$work/err.txt"
check "with one line" test "$(wc -l <"$work/err.txt")" -eq 1
exit $fail
