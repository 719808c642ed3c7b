#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Pictoreel; with package names as
# arguments, those instead (`make docs` asks for doxygen this way).
#
# Silent and quick when everything is already installed, so `make` targets can
# call it every time. Otherwise it installs what is missing with apt-get,
# refreshing the package lists only when they are empty or an install fails.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ make cmake pkg-config
  # libraries the program links against
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libfreetype-dev libturbojpeg0-dev
  libexif-dev libx11-dev libpng-dev libgif-dev
  # the newer photo formats: WebP, TIFF, HEIF/HEIC and AVIF (libheif brings libde265 for HEVC,
  # dav1d and aom for AV1, x265 for its HEVC encoder), JPEG XL
  libwebp-dev libtiff-dev libheif-dev libjxl-dev
  # fonts: Liberation Sans stands in for Arial; fontconfig finds it
  fontconfig fonts-liberation
  # fonts for captions in other scripts (CJK, Greek, Cyrillic): fontconfig falls back to them
  fonts-wqy-zenhei fonts-dejavu-core
  # software OpenGL, so the renderer works on machines without a GPU
  libgl1-mesa-dri
  # tests and benchmarks (libjpeg writes JPEG variants TurboJPEG cannot)
  libgtest-dev libbenchmark-dev libjpeg62-turbo-dev
  # fuzz targets: clang with libFuzzer and its sanitizer runtimes
  clang libclang-rt-14-dev
  # headless display and desktop tooling for end-to-end tests
  xvfb xauth xdotool x11-utils openbox imagemagick
  # checks the installed desktop entry
  desktop-file-utils
)

if [ "$#" -gt 0 ]; then
  PACKAGES=("$@")
fi

say() { printf 'install-deps: %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

command -v dpkg-query >/dev/null 2>&1 || die "dpkg-query not found; this script supports Debian-based systems only.
Install these packages by other means: ${PACKAGES[*]}"

# Prints the packages of PACKAGES that are not fully installed, one per line.
missing_packages() {
  local installed
  # Unknown packages make dpkg-query complain and exit non-zero; that just means
  # "not installed", which the comparison below already handles.
  installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null |
    awk '$1 == "ii" { print $2 }' || true)
  local pkg
  for pkg in "${PACKAGES[@]}"; do
    grep -qxF -- "$pkg" <<<"$installed" || printf '%s\n' "$pkg"
  done
}

mapfile -t MISSING < <(missing_packages)
if [ "${#MISSING[@]}" -eq 0 ]; then
  exit 0
fi

command -v apt-get >/dev/null 2>&1 || die "apt-get not found; cannot install: ${MISSING[*]}"

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    die "not running as root and sudo is not available; as root, run:
  apt-get install ${MISSING[*]}"
  fi
fi

export DEBIAN_FRONTEND=noninteractive
# Wait (bounded) for another apt/dpkg run to finish instead of failing at once.
APT_OPTS=(-q -o DPkg::Lock::Timeout=300)

apt_update() {
  say "refreshing package lists (apt-get update)"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${APT_OPTS[@]}" update ||
    say "warning: apt-get update failed; trying with the lists as they are"
}

apt_install() {
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${APT_OPTS[@]}" install -y --no-install-recommends "$@"
}

lists_empty() {
  ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null
}

say "installing: ${MISSING[*]}"
if lists_empty; then
  apt_update
fi
if ! apt_install "${MISSING[@]}"; then
  apt_update
  apt_install "${MISSING[@]}" || true
fi

mapfile -t STILL_MISSING < <(missing_packages)
if [ "${#STILL_MISSING[@]}" -ne 0 ]; then
  for pkg in "${STILL_MISSING[@]}"; do
    if ! apt-cache show -- "$pkg" >/dev/null 2>&1; then
      say "package '$pkg' is not known to apt (check /etc/apt/sources.list)"
    fi
  done
  die "could not install: ${STILL_MISSING[*]} (see apt-get's messages above)"
fi
say "all packages installed"
