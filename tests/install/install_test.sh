#!/usr/bin/env bash
# Installs a build into a fresh prefix, checks what the install tree holds, runs the installed
# viewer, then builds three programs against the tree alone and has each render one frame of a
# carousel to PNG: the consumer project with find_package(Pictoreel 1.2), the same program with
# pkg-config and a plain compiler call, and the installed example. Each includes only
# <pictoreel/pictoreel.h>.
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
include=$prefix/include
check "the public header is installed" test -f "$include/pictoreel/pictoreel.h"
check "the control's header is installed beside it" test -f "$include/pictoreel/carousel/pictoreel.h"
check "every installed header is under include/pictoreel" \
  test "$(find "$include" -mindepth 1 -maxdepth 1)" = "$include/pictoreel"
# The installed headers are pictoreel.h and what it includes, directly or not, followed from each
# header's own folder as the compiler does: nothing missing, nothing more.
reached=$work/reached
: >"$reached"
pending=("$include/pictoreel/pictoreel.h")
while ((${#pending[@]})); do
  header=${pending[0]}
  pending=("${pending[@]:1}")
  grep -qxF "$header" "$reached" && continue
  echo "$header" >>"$reached"
  while IFS= read -r written; do
    pending+=("$(realpath -m "$(dirname "$header")/$written")")
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$header")
done
missing=$(while read -r h; do [[ -f $h ]] || echo "$h"; done <"$reached")
check "every header the public one includes is installed${missing:+ (missing: $missing)}" \
  test -z "$missing"
extra=$(find "$include" -type f | sort | comm -23 - <(sort "$reached"))
check "no other header is installed${extra:+ ($extra)}" test -z "$extra"
check "the CMake package's include folder is include" \
  grep -q 'INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}/include"$' \
  "$(find "$prefix" -name PictoreelTargets.cmake)"
check "the CMake package is installed" test -n "$(find "$prefix" -name PictoreelConfig.cmake)"
versions=$(find "$prefix" -name PictoreelConfigVersion.cmake)
# What the version file answers to find_package(Pictoreel VERSION): TRUE or FALSE.
cat >"$work/version.cmake" <<'CMAKE'
string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}")
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
include("${FILE}")
message("${PACKAGE_VERSION_COMPATIBLE}")
CMAKE
answer() { cmake -DPACKAGE_FIND_VERSION="$1" -DFILE="$versions" -P "$work/version.cmake" 2>&1; }
check "the CMake package's version file is installed" test -n "$versions"
check "the CMake package takes a request for version 1.2" test "$(answer 1.2)" = TRUE
check "the CMake package takes a request for version 1.0" test "$(answer 1.0)" = TRUE
check "the CMake package refuses a request for version 2.0" test "$(answer 2.0)" = FALSE
pc=$(find "$prefix" -name pictoreel.pc)
check "the pkg-config file is installed in a pkgconfig folder of the library's" \
  test "$(dirname "$pc")" = "$(dirname "$(find "$prefix" -name libpictoreel.a)")/pkgconfig"
check "the sample pictures are installed" \
  test -n "$(find "$prefix/share/pictoreel/Images_Resized" -name '*.jpg' 2>/dev/null | head -1)"
check "the installed viewer runs" bash -c "'$prefix/bin/pictoreel' --version | grep -q '^pictoreel '"

# The centre of a frame of the given size shows the green picture, which stands in front, in
# the middle of the window.
shows_picture() {  # shows_picture FRAME.png WIDTH HEIGHT
  local rgb r g b
  rgb=$(convert "$1" -crop "40x40+$(($2 / 2 - 20))+$(($3 / 2 - 20))" -scale 1x1\! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null)
  read -r r g b <<<"${rgb:-0 0 0}"
  echo "  centre of $(basename "$1"): $rgb"
  test "$g" -gt 120 -a "$r" -lt 60 -a "$b" -lt 60
}
mkdir -p "$work/pics"
convert -size 300x200 xc:'#00c000' "$work/pics/green.png"

# The consumer: configured against the install tree only, built and run.
check "the consumer configures with find_package(Pictoreel 1.2)" \
  cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
check "the consumer builds" cmake --build "$work/consumer" -j2
check "the consumer renders a frame" "$work/consumer/consumer" "$work/pics" "$work/frame.png"
check "the consumer's frame shows the picture in the middle" shows_picture "$work/frame.png" 640 480

# The same program built by pkg-config's flags alone, as a Meson or plain-make project would.
export PKG_CONFIG_PATH=$(dirname "$pc")
check "pkg-config gives the CMake package's version" test "$(pkg-config --modversion pictoreel)" = \
  "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$versions")"
check "the pkg-config flags name no folder below include/pictoreel" \
  bash -c "! pkg-config --cflags pictoreel | grep -q 'include/pictoreel'"
# shellcheck disable=SC2046  # the flags are words
check "the consumer builds with a plain compiler call and pkg-config" \
  c++ -std=c++20 -O1 "$consumer/main.cpp" -o "$work/consumer-pc" $(pkg-config --cflags --libs pictoreel)
check "the pkg-config consumer renders a frame" "$work/consumer-pc" "$work/pics" "$work/frame-pc.png"
check "the pkg-config consumer's frame shows the picture in the middle" \
  shows_picture "$work/frame-pc.png" 640 480
unset PKG_CONFIG_PATH

# The example as installed with the documentation, built against the install tree.
examples=$prefix/share/doc/pictoreel/examples
check "the example is installed with the documentation" test -f "$examples/carousel_window.cpp"
check "the example configures against the install tree" \
  cmake -S "$examples" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
check "the example builds" cmake --build "$work/example" -j2
check "the example draws its first frame without a screen" \
  bash -c "'$work/example/carousel_window' '$work/pics' --frame '$work/frame-example.png' >'$work/example.out'"
check "the example printed the name of the picture in front" grep -qx green.png "$work/example.out"
check "the example's frame shows the picture in the middle" \
  shows_picture "$work/frame-example.png" 800 600
exit $fail
