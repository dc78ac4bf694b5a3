# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, tests and benchmarks need, when missing.
# Sourced by run.sh and test.sh.

GLIMMERDECK_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libxfixes-dev libpixman-1-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libharfbuzz-dev libfribidi-dev
  # Fallback fonts the text tests draw from: Devanagari, CJK, Thai, colour emoji (DejaVu has
  # the rest); the package recommends the same.
  fonts-lohit-deva fonts-wqy-microhei fonts-tlwg-loma-otf fonts-noto-color-emoji
  libjpeg62-turbo-dev libgif-dev libpng-dev libexif-dev
  # The other photo formats' decoders and the colour engine.
  libspng-dev libwebp-dev libheif-dev libtiff-dev libjxl-dev liblcms2-dev
  # The format tests make their fixtures with each format's own tools; a printer's CMYK
  # profile comes from Ghostscript's colour data.
  imagemagick webp libheif-examples libjxl-tools libgs-common
  libgtest-dev libgmock-dev libbenchmark-dev
  # A folder listing is checked on a loop-mounted ext2 whose time stamps are whole seconds.
  e2fsprogs
)
# End-to-end tests on a real (virtual) X display.
GLIMMERDECK_E2E_PACKAGES=(xvfb xdotool imagemagick x11-utils x11-xserver-utils weston xwayland wtype sway
  desktop-file-utils xserver-xephyr openbox
  # The kiosk recipe: its unit verified (systemd-analyze, man for the pages it names), its
  # command line under a headless cage, shot with grim.
  systemd man-db cage grim)
# The package check: building the .deb, lintian, the copyright file's parser, AppStream
# and desktop-entry validation, the manual's rendering.
GLIMMERDECK_PACKAGE_PACKAGES=(dpkg-dev file lintian python3-debian appstream desktop-file-utils man-db)
# Fuzz targets: Clang with libFuzzer and the sanitizers' run-time libraries.
GLIMMERDECK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Benchmark references (djpeg, ImageMagick, the formats' own tools, the peer viewers feh, nsxiv,
# gpicview, ristretto and, on weston, imv) and the start-up comparison's display and tools.
GLIMMERDECK_BENCH_PACKAGES=(libjpeg-turbo-progs imagemagick webp libheif-examples libjxl-tools libtiff-tools xvfb
  openbox feh nsxiv gpicview ristretto imv weston x11-utils libx11-dev libxext-dev libxtst-dev)

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}
