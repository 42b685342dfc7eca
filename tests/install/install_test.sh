#!/usr/bin/env bash
# The library as another program sees it: installed under a prefix, then the
# examples built out of tree against it and run headless for a few frames,
# and their recorders (tesselo_add_recorder) recording as the project's do.
#   install_test.sh prefix BUILD-DIR PREFIX
#   install_test.sh find-package PREFIX EXAMPLES-DIR WORK-DIR CXX PROJECT-RECORDER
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

# The installed package's recorder and the project's record the same frames
# and GIF byte for byte; without an output named, the GIF is PROGRAM.gif.
record_like_the_project() {
  local work=$1 installed=$2 project=$3 side
  for side in installed project; do
    "${!side}" --seed 7 --frames 6 --every 3 --png "$work/$side-png" --gif "$work/$side.gif" \
      >/dev/null || fail "${!side} exited with $?"
  done
  for f in frame-00003.png frame-00006.png; do
    cmp -s "$work/installed-png/$f" "$work/project-png/$f" || fail "$installed: $f differs"
  done
  cmp -s "$work/installed.gif" "$work/project.gif" || fail "$installed: the GIF differs"
  (cd "$work" && "$installed" --seed 7 --frames 2 >/dev/null) || fail "$installed with no output"
  local name
  name=$(basename "$installed" -record).gif
  [[ -s $work/$name ]] || fail "$installed wrote no $name"
}

# pkg-config's answer for tesselo as words in the array `words`: it escapes
# the blanks of a path with backslashes, which only the shell's own parsing
# honours.
pkg_config_words() {
  local answer
  answer=$(pkg-config "$@" tesselo) || fail "pkg-config $* tesselo failed"
  eval "words=($answer)"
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
    prefix=$1 examples=$2 work=$3 cxx=$4 project_recorder=$5
    rm -rf "$work"
    cmake -S "$examples" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      >"$work.log" 2>&1 || { cat "$work.log"; fail "configure against $prefix failed"; }
    cmake --build "$work" >>"$work.log" 2>&1 || { cat "$work.log"; fail "build failed"; }
    run_headless "$work/bouncing-ball"
    run_headless "$work/gauge"
    record_like_the_project "$work" "$work/bouncing-ball-record" "$project_recorder"
    ;;
  pkg-config)
    prefix=$1 examples=$2 work=$3 cxx=$4 cc=$5
    rm -rf "$work"
    mkdir -p "$work"
    pc=$(find "$prefix" -name tesselo.pc -printf '%h\n' | head -n 1)
    [[ -n $pc ]] || fail "no tesselo.pc under $prefix"
    export PKG_CONFIG_PATH=$pc
    pkg_config_words --cflags --libs
    flags=("${words[@]}")
    pkg_config_words --cflags
    cflags=("${words[@]}")
    # The header is usable from C as well.
    echo '#include <tesselo.h>' >"$work/header.c"
    "$cc" -std=c99 -Wall -Wextra -Werror -fsyntax-only "${cflags[@]}" \
      "$work/header.c" || fail "tesselo.h does not compile as C"
    # The header's version is the package's.
    version=$(printf '#include <tesselo.h>\nTESSELO_VERSION_STRING\n' |
      "$cc" -E -P "${cflags[@]}" - | tail -n 1)
    [[ $version == "\"$(pkg-config --modversion tesselo)\"" ]] ||
      fail "tesselo.h says version $version, pkg-config $(pkg-config --modversion tesselo)"
    "$cxx" -std=c++20 -o "$work/bouncing-ball" "$examples/bouncing_ball.cpp" "${flags[@]}" ||
      fail "build with pkg-config flags failed: ${flags[*]}"
    run_headless "$work/bouncing-ball"
    # The README's first program builds as it stands.
    sed -n '/^```cpp$/,/^```$/p' "$examples/../README.md" | sed '1d;$d' >"$work/first.cpp"
    [[ -s $work/first.cpp ]] || fail "no first program in README.md"
    "$cxx" -std=c++20 -Wall -Wextra -Werror -o "$work/first" "$work/first.cpp" "${flags[@]}" ||
      fail "the README's first program does not build"
    ;;
  *) fail "unknown mode $mode" ;;
esac
