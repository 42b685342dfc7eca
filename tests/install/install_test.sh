#!/usr/bin/env bash
# The library as another program sees it: installed under a prefix, then the
# example built out of tree against it and run headless for a few frames.
#   install_test.sh prefix BUILD-DIR PREFIX
#   install_test.sh find-package PREFIX EXAMPLES-DIR WORK-DIR CXX
#   install_test.sh pkg-config PREFIX EXAMPLES-DIR WORK-DIR CXX CC
set -euo pipefail

fail() {
  echo "install test: $*" >&2
  exit 1
}

# Runs a program on the headless back end until it ends by itself.
run_headless() {
  env -u DISPLAY TESSELO_HEADLESS=1 TESSELO_EXAMPLE_FRAMES=5 timeout 30 "$1" ||
    fail "$1 exited with $?"
}

mode=$1
shift
case $mode in
  prefix)
    build=$1 prefix=$2
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;
  find-package)
    prefix=$1 examples=$2 work=$3 cxx=$4
    rm -rf "$work"
    cmake -S "$examples" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      >"$work.log" 2>&1 || { cat "$work.log"; fail "configure against $prefix failed"; }
    cmake --build "$work" >>"$work.log" 2>&1 || { cat "$work.log"; fail "build failed"; }
    run_headless "$work/bouncing-ball"
    ;;
  pkg-config)
    prefix=$1 examples=$2 work=$3 cxx=$4 cc=$5
    rm -rf "$work"
    mkdir -p "$work"
    pc=$(find "$prefix" -name tesselo.pc -printf '%h\n' | head -n 1)
    [[ -n $pc ]] || fail "no tesselo.pc under $prefix"
    export PKG_CONFIG_PATH=$pc
    read -r -a flags <<<"$(pkg-config --cflags --libs tesselo)"
    # The header is usable from C as well.
    echo '#include <tesselo.h>' >"$work/header.c"
    "$cc" -std=c99 -Wall -Wextra -Werror -fsyntax-only $(pkg-config --cflags tesselo) \
      "$work/header.c" || fail "tesselo.h does not compile as C"
    # The header's version is the package's.
    version=$(printf '#include <tesselo.h>\nTESSELO_VERSION_STRING\n' |
      "$cc" -E -P $(pkg-config --cflags tesselo) - | tail -n 1)
    [[ $version == "\"$(pkg-config --modversion tesselo)\"" ]] ||
      fail "tesselo.h says version $version, pkg-config $(pkg-config --modversion tesselo)"
    "$cxx" -std=c++20 -o "$work/bouncing-ball" "$examples/bouncing_ball.cpp" "${flags[@]}" ||
      fail "build with pkg-config flags failed: ${flags[*]}"
    run_headless "$work/bouncing-ball"
    ;;
  *) fail "unknown mode $mode" ;;
esac
