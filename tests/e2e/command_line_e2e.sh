#!/usr/bin/env bash
# End-to-end checks of the viewer's command line and first contact: --help and --version
# without a window, the exit status and message without a display, refused options and paths
# with nothing to show (no window), and under its own Xvfb with openbox: `pictoreel FILE`
# showing that picture in front with its folder around it, keys without a click, Escape and
# Ctrl+Q ending the viewer with status 0.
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
# The pictures: red, green and blue, with mixed-case extensions and a file of another kind.
mkdir -p "$work/pics"
convert -size 300x200 xc:'#e00000' "$work/pics/a.jpg"
convert -size 300x200 xc:'#00c000' "$work/pics/b.PNG"
convert -size 300x200 xc:'#0000e0' "$work/pics/c.Jpeg"
echo "not a picture" >"$work/pics/notes.txt"

out=$(no_display "$work/pics" 2>"$work/err")
code=$?
check "no display exits 1 (not killed by the timeout)" test "$code" -eq 1
check "no display says why on stderr" grep -q 'display' "$work/err"
check "no display prints nothing on stdout" test -z "$out"

# Refused at once, without a window: an unknown option (status 2, the usage on stderr), and
# paths that hold no picture (status 1, the reason on stderr).
out=$(no_display --fullscreen "$work/pics" 2>"$work/err")
check "an unknown option exits 2" test $? -eq 2
check "an unknown option is named" grep -q "unknown option '--fullscreen'" "$work/err"
check "with the usage on stderr" grep -q '^Usage: pictoreel' "$work/err"
mkdir -p "$work/empty"
out=$(no_display "$work/empty" 2>"$work/err")
check "an empty folder exits 1 before any display" test $? -eq 1
check "an empty folder says so" grep -q "no pictures in this folder" "$work/err"
out=$(no_display "$work/missing.jpg" 2>"$work/err")
check "a missing path exits 1" test $? -eq 1
check "a missing path is named" grep -q "$work/missing.jpg: no such file or folder" "$work/err"

start_xvfb 700
start_openbox
trap 'kill $viewer_pid $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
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
# grep reads the whole tree: with pipefail, a grep -q that stops at the first match can leave
# xwininfo writing into a closed pipe, and the pipeline fails though the window is there.
window() { xwininfo -root -tree | grep '"Form"' >/dev/null; }
check "no window opened by the refused starts" test "$(xwininfo -root -tree | grep -c '"Form"')" -eq 0

# pictoreel FILE: its folder, that picture in front. The selected picture stands in the middle.
"$viewer" "$work/pics/b.PNG" >"$work/out.txt" 2>&1 &
viewer_pid=$!
front() { shot now && mostly now 40x40+620+380 "$1"; }
check "pictoreel FILE shows that picture in front" wait_for 15 front g
check "the carousel comes to rest" wait_for 15 still
check "the picture before it stands on the left" mostly b 30x30+360+380 r
check "the picture after it stands on the right" mostly b 30x30+890+380 b
# Keys work at once, without a click on the window.
xdotool key Right
check "Right moves without a click" wait_for 10 front b
xdotool key Escape
gone() { ! kill -0 "$viewer_pid" 2>/dev/null; }
check "Escape ends the viewer within 2 s" wait_for 2 gone
wait "$viewer_pid"
check "with status 0" test $? -eq 0
viewer_pid=

"$viewer" "$work/pics" >"$work/out.txt" 2>&1 &
viewer_pid=$!
check "pictoreel DIR opens the window" wait_for 15 window
check "its first picture comes" wait_for 15 front r
xdotool key ctrl+q
check "Ctrl+Q ends the viewer within 2 s" wait_for 2 gone
wait "$viewer_pid"
check "with status 0" test $? -eq 0
viewer_pid=
exit $fail
