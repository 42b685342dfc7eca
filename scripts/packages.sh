# Debian packages the project needs, and installing the missing ones.
# Sourced by scripts/run and scripts/test.

# Building the library, the demo and the tools.
BUILD_PACKAGES=(cmake make g++ pkg-config libx11-dev libxext-dev libxrandr-dev libfreetype-dev
  libfontconfig-dev fonts-terminus-otb libpng-dev libgif-dev)
# The keymaps of X11 and Wayland (the X server's read on the display's own
# connection).
BUILD_PACKAGES+=(libxkbcommon-dev libxkbcommon-x11-dev libx11-xcb-dev)
# The Wayland back end: the client library, the scanner and the descriptions
# of the protocols beyond the core one (scale, viewport, output sizes), and
# window frames with the plug-in that draws them where the compositor does
# not.
BUILD_PACKAGES+=(libwayland-dev libwayland-bin wayland-protocols libdecor-0-dev
  libdecor-0-plugin-1-cairo)
# Sound: the headers of the sound server's client and of ALSA (the
# libraries themselves are loaded when a program first plays).
BUILD_PACKAGES+=(libpulse-dev libasound2-dev)
# Running every test: the test frameworks, an X server with key and screenshot
# tools, its authority file tool (only recommended by xvfb, so not installed
# with it here) and a window manager, clang for the fuzz targets, SDL2 for
# a peer program of the benchmarks (bench/peers) and the DAMAGE extension's
# library for their first picture on X11 (bench/first_frame).
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps
  x11-xkb-utils openbox imagemagick clang libclang-rt-14-dev libsdl2-dev libxdamage-dev)
# The Wayland tests: a compositor with a headless back end, its screenshot,
# key and window-manager clients, and jq to read the window tree.
TEST_PACKAGES+=(sway grim wtype jq xkb-data)
# The sound tests: a PulseAudio server of their own with its recorder and
# control tools, and ffmpeg for the recorder's videos.
TEST_PACKAGES+=(pulseaudio pulseaudio-utils ffmpeg)
# The browser build: Debian's Emscripten (its system libraries come built).
WEB_BUILD_PACKAGES=(emscripten)
# The browser tests: Debian's Chromium, headless, driven through its
# WebDriver by Debian's Selenium.
WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium)
TEST_PACKAGES+=("${WEB_BUILD_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}")
# The Debian packages (scripts/build-packages): the build's tools and its
# manual pages, and lintian to check them. Their test, which runs as root
# only, installs them into a clean Debian made with debootstrap.
PACKAGING_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev debhelper help2man lintian)
PACKAGE_TEST_PACKAGES=("${PACKAGING_PACKAGES[@]}" debootstrap)
# The Windows programs' test: both cross compilers, the 64-bit wine, the
# 32-bit wine (an i386 package: install_missing adds dpkg's i386
# architecture for it), the locale definitions the Russian locale is made
# from (the window manager above closes their windows).
TEST_PACKAGES+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 fonts-wine locales)
# Only an amd64 machine takes i386 packages; elsewhere the 32-bit program's
# tests are skipped, saying why.
[[ $(dpkg --print-architecture) != amd64 ]] || TEST_PACKAGES+=(wine32:i386)

# needs_i386 PACKAGE...: true when an i386 package is among them and dpkg
# does not take i386 packages yet (wine32 needs that architecture beside amd64).
needs_i386() {
  [[ " $*" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386
}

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
    if needs_i386 "${missing[@]}"; then
      echo "install them with: sudo dpkg --add-architecture i386 && sudo apt-get update &&" \
        "sudo apt-get install ${missing[*]}" >&2
    else
      echo "install them with: sudo apt-get install ${missing[*]}" >&2
    fi
    exit 1
  fi
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if needs_i386 "${missing[@]}"; then
    echo "adding dpkg's i386 architecture (for wine32)" >&2
    dpkg --add-architecture i386
  fi
  # Waits for another install that holds the package lock, rather than
  # failing; never at the cost of an installed package: apt-get stops instead.
  apt-get -o DPkg::Lock::Timeout=600 update -qq >&2
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends --no-remove \
    "${missing[@]}" >&2
}
