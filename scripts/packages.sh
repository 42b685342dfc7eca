# Debian packages the project needs, and installing the missing ones.
# Sourced by scripts/run and scripts/test.

# Building the library, the demo and the tools.
BUILD_PACKAGES=(cmake make g++ pkg-config libx11-dev libxext-dev libfreetype-dev
  libfontconfig-dev fonts-terminus-otb libpng-dev libgif-dev)
# Running every test: the test frameworks, an X server with key and screenshot
# tools, and clang for the fuzz targets.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps
  x11-xkb-utils imagemagick clang libclang-rt-14-dev)
# The Windows build's test: the 64-bit cross compiler and the 64-bit wine
# (amd64 only, so no foreign dpkg architecture is needed).
TEST_PACKAGES+=(g++-mingw-w64-x86-64-posix wine64 fonts-wine)

# install_missing PACKAGE...: installs with apt-get when root, otherwise names
# the missing packages and stops.
install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}
