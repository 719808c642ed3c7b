#!/usr/bin/env bash
# Installs a build into a fresh prefix, checks what the install tree holds, runs the installed
# viewer, then builds the consumer project against the tree with find_package(Pictoreel) and
# has it render one frame of a carousel to PNG.
set -uo pipefail

build=${1:?usage: install_test.sh BUILD_DIR CONSUMER_SOURCE_DIR}
consumer=${2:?usage: install_test.sh BUILD_DIR CONSUMER_SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; fail=1; fi
}

check "cmake --install succeeds" cmake --install "$build" --prefix "$prefix"
check "the viewer is in bin" test -x "$prefix/bin/pictoreel"
check "the driver is in bin" test -x "$prefix/bin/pictoreel-script"
desktop=$prefix/share/applications/pictoreel.desktop
check "the desktop entry is installed" test -f "$desktop"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry opens files with pictoreel" grep -qx 'Exec=pictoreel %F' "$desktop"
for type in image/jpeg image/png image/bmp image/gif image/webp image/tiff image/heic image/heif \
  image/avif image/jxl; do
  check "the desktop entry takes $type" grep -q "^MimeType=.*$type;" "$desktop"
done
check "the icon is in the hicolor theme" test -s "$prefix/share/icons/hicolor/scalable/apps/pictoreel.svg"
check "the control library is installed" test -n "$(find "$prefix" -name libpictoreel.a)"
check "the public headers are installed" test -f "$prefix/include/pictoreel/carousel/pictoreel.h"
check "the CMake package is installed" test -n "$(find "$prefix" -name PictoreelConfig.cmake)"
check "the sample pictures are installed" \
  test -n "$(find "$prefix/share/pictoreel/Images_Resized" -name '*.jpg' 2>/dev/null | head -1)"
check "the installed viewer runs" bash -c "'$prefix/bin/pictoreel' --version | grep -q '^pictoreel '"

# The consumer: configured against the install tree only, built and run.
check "the consumer configures with find_package(Pictoreel)" \
  cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
check "the consumer builds" cmake --build "$work/consumer" -j2
mkdir -p "$work/pics"
convert -size 300x200 xc:'#00c000' "$work/pics/green.png"
check "the consumer renders a frame" "$work/consumer/consumer" "$work/pics" "$work/frame.png"
# The picture stands in front, in the middle of the 640 x 480 window.
rgb=$(convert "$work/frame.png" -crop 40x40+300+180 -scale 1x1\! \
  -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null)
read -r r g b <<<"${rgb:-0 0 0}"
check "the frame shows the picture in the middle ($rgb)" test "$g" -gt 120 -a "$r" -lt 60 -a "$b" -lt 60
exit $fail
