#!/usr/bin/env bash
# The library as another program sees it: installed under a prefix, then the
# examples built out of tree against it and run headless for a few frames,
# and their recorders (tesselo_add_recorder) recording as the project's do.
#   install_test.sh prefix BUILD-DIR PREFIX
#   install_test.sh shared SOURCE-DIR WORK-DIR PREFIX CXX CC
#   install_test.sh names PREFIX HEADER TESTING-ARCHIVE
#   install_test.sh find-package PREFIX EXAMPLES-DIR WORK-DIR CXX CC PROJECT-RECORDER
#   install_test.sh pkg-config PREFIX EXAMPLES-DIR WORK-DIR CXX CC
#   install_test.sh own-names PREFIX WORK-DIR CC
#   install_test.sh own-classes PREFIX WORK-DIR CXX
#   install_test.sh own-main PREFIX WORK-DIR CC
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "install test: $*" >&2
  exit 1
}

# Runs a program on the headless back end until it ends by itself.
run_headless() {
  env -u DISPLAY TESSELO_HEADLESS=1 TESSELO_EXAMPLE_FRAMES=5 timeout 30 "$1" >/dev/null ||
    fail "$1 exited with $?"
}

use_pkg_config() {  # PREFIX
  local pc
  pc=$(find "$1" -name tesselo.pc -printf '%h\n' | head -n 1)
  [[ -n $pc ]] || fail "no tesselo.pc under $1"
  export PKG_CONFIG_PATH=$pc
}

libdir_of() {  # PREFIX
  dirname "$(find "$1" -name 'libtesselo-main.a' | head -n 1)"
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

# A recorder records a few frames to a GIF.
record_briefly() {  # RECORDER WORK-DIR
  "$1" --seed 3 --frames 3 --gif "$2/brief.gif" >/dev/null || fail "$1 exited with $?"
  [[ -s $2/brief.gif ]] || fail "$1 wrote no GIF"
}

# pkg-config's answer for tesselo as words in the array `words`: it escapes
# the blanks of a path with backslashes, which only the shell's own parsing
# honours.
pkg_config_words() {  # [--package NAME] OPTIONS...
  local answer package=tesselo
  if [[ $1 == --package ]]; then
    package=$2
    shift 2
  fi
  answer=$(pkg-config "$@" "$package") || fail "pkg-config $* $package failed"
  eval "words=($answer)"
}

# Whether a demangled name is one of the library's own: a name under
# tesselo::, or a template over one (a type of the library's own in its
# name), which a program's names cannot meet.
library_owns() {
  [[ $1 == tesselo::* || $1 == *[^A-Za-z0-9_:]tesselo::* || $1 == "typeinfo for tesselo::"* ||
     $1 == "typeinfo name for tesselo::"* || $1 == "vtable for tesselo::"* ||
     $1 == "guard variable for tesselo::"* ]]
}

# Whether every name in a symbol is the C++ standard library's or the
# language's: std:: and its run-time's (__gnu_cxx::, the personality
# routine), and built-in types. DW.ref.X, the exception tables' reference
# to X, is judged by X.
standard_library_only() {  # MANGLED DEMANGLED
  if [[ $1 == DW.ref.* ]]; then
    local target=${1#DW.ref.}
    [[ $target == __gxx_personality_v0 ]] && return 0
    standard_library_only "$target" "$(c++filt <<<"$target")"
    return
  fi
  local d=$2 word
  for prefix in "typeinfo name for " "typeinfo for " "vtable for " "VTT for " \
    "guard variable for "; do
    d=${d#"$prefix"}
  done
  d=${d//::~/::}  # a destructor's name follows its class's
  # Each word that starts a name, not one that follows a ::.
  for word in $(grep -oE '(^|[^:_A-Za-z0-9])[_A-Za-z][_A-Za-z0-9]*' <<<"$d" |
    grep -oE '[_A-Za-z][_A-Za-z0-9]*$'); do
    case $word in
      std | __gnu_cxx | void | bool | char | wchar_t | char8_t | char16_t | char32_t | signed | \
        unsigned | short | int | long | float | double | __int128 | const | volatile | \
        decltype | nullptr | operator | lambda) ;;
      *) return 1 ;;
    esac
  done
}

mode=$1
shift
case $mode in
  prefix)
    build=$1 prefix=$2
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;
  shared)
    # The project built again as a shared library, and installed.
    source=$1 work=$2 prefix=$3 cxx=$4 cc=$5
    rm -rf "$work" "$prefix"
    cmake -S "$source" -B "$work" -DBUILD_SHARED_LIBS=ON -DTESSELO_TESTS=OFF -DTESSELO_BENCH=OFF \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >"$work.log" 2>&1 ||
      { cat "$work.log"; fail "configure with BUILD_SHARED_LIBS failed"; }
    cmake --build "$work" -j"${TESSELO_INSTALL_JOBS:-2}" >>"$work.log" 2>&1 ||
      { tail -n 40 "$work.log"; fail "shared build failed"; }
    cmake --install "$work" --prefix "$prefix" >/dev/null
    lib=$(libdir_of "$prefix")
    so=$(find "$lib" -name 'libtesselo.so.*.*.*' | head -n 1)
    [[ -n $so ]] || fail "no versioned libtesselo.so under $lib"
    [[ -L $lib/libtesselo.so ]] || fail "no libtesselo.so link under $lib"
    soname=$(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [[ -n $soname && -e $lib/$soname ]] || fail "libtesselo.so has no soname or no link by it"
    [[ ! -e $lib/libtesselo.a ]] || fail "the shared build installed the archive too"
    ;;
  names)
    # Every global name the installed libraries define, the recorder's
    # archives included, is the library's interface (declared in
    # tesselo.h), under the prefix Tesselo, or in the library's namespace
    # tesselo::; the start-up's archives add main. Weak and vague names
    # (inline functions, templates, vtables) count too: one definition is
    # chosen for the program's name and the library's alike. The one kind
    # let through is the C++ standard library's own templates over its own
    # and the language's types (std::string's members, say): every program
    # built with that standard library has the same definition, and its
    # modes that change a layout change the names too. None is a hook of
    # the tests' own archive.
    prefix=$1 header=$2 testing=$3
    lib=$(libdir_of "$prefix")
    hooks=$(nm -g --defined-only "$testing" | awk 'NF == 3 && $3 ~ /^Tesselo/ {print $3}')
    [[ -n $hooks ]] || fail "$testing defines no Tesselo hooks"
    found=0
    for file in "$lib"/libtesselo*.a "$lib"/libtesselo.so; do
      [[ -e $file ]] || continue
      found=1
      listing=()
      if [[ $file == *.so ]]; then
        mapfile -t listing < <(nm -D --defined-only "$file" | awk 'NF == 3 {print $2, $3}')
      else
        mapfile -t listing < <(nm -g --defined-only "$file" | awk 'NF == 3 {print $2, $3}')
      fi
      ((${#listing[@]})) || fail "$file defines no global names"
      mapfile -t demangled < <(printf '%s\n' "${listing[@]#* }" | c++filt)
      for i in "${!listing[@]}"; do
        type=${listing[i]%% *} name=${listing[i]#* }
        name=${name%%@*}
        if [[ $name == Tesselo* ]]; then
          grep -qx "$name" <<<"$hooks" && fail "$file ships the tests' hook $name"
          continue
        fi
        [[ $name == main && $file == *-main.a ]] && continue
        grep -Eq "\\b$name\\(" "$header" && continue
        library_owns "${demangled[i]%%@*}" && continue
        if [[ $type == [WVu] ]] && standard_library_only "$name" "${demangled[i]}"; then
          continue
        fi
        fail "$file defines $type ${demangled[i]}, which is not the library's"
      done
    done
    ((found)) || fail "no libraries under $lib"
    ;;
  find-package)
    prefix=$1 examples=$2 work=$3 cxx=$4 cc=$5 project_recorder=$6
    rm -rf "$work" "$work-c"
    cmake -S "$examples" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_COMPILER="$cc" >"$work.log" 2>&1 ||
      { cat "$work.log"; fail "configure against $prefix failed"; }
    cmake --build "$work" >>"$work.log" 2>&1 || { cat "$work.log"; fail "build failed"; }
    run_headless "$work/bouncing-ball"
    run_headless "$work/gauge"
    run_headless "$work/catch-game"
    record_like_the_project "$work" "$work/bouncing-ball-record" "$project_recorder"
    # A project of C alone.
    cmake -S "$here/c_project" -B "$work-c" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
      -DEXAMPLES_DIR="$examples" >"$work-c.log" 2>&1 ||
      { cat "$work-c.log"; fail "configure of a C project against $prefix failed"; }
    cmake --build "$work-c" >>"$work-c.log" 2>&1 || { cat "$work-c.log"; fail "C project build failed"; }
    run_headless "$work-c/catch-game"
    record_briefly "$work-c/catch-game-record" "$work-c"
    ;;
  pkg-config)
    prefix=$1 examples=$2 work=$3 cxx=$4 cc=$5
    rm -rf "$work"
    mkdir -p "$work"
    use_pkg_config "$prefix"
    pkg_config_words --cflags --libs
    flags=("${words[@]}")
    pkg_config_words --cflags
    cflags=("${words[@]}")
    pkg_config_words --package tesselo-recorder --cflags --libs
    recorder_flags=("${words[@]}")
    # A shared library is found where it was installed, through the run path
    # the flags set: nothing else says where it is.
    unset LD_LIBRARY_PATH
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
    "$cc" -std=c99 -Wall -Wextra -Werror -o "$work/catch-game" "$examples/catch_game.c" \
      "${flags[@]}" || fail "C build with pkg-config flags failed: ${flags[*]}"
    run_headless "$work/catch-game"
    "$cc" -std=c99 -Wall -Wextra -Werror -o "$work/catch-game-record" "$examples/catch_game.c" \
      "${recorder_flags[@]}" || fail "C recorder build with pkg-config failed: ${recorder_flags[*]}"
    record_briefly "$work/catch-game-record" "$work"
    ;;
  own-names)
    # Linked by hand, with nothing but the libraries: the program's own
    # Rectangle, Sleep, rand and others live beside the library's.
    prefix=$1 work=$2 cc=$3
    rm -rf "$work"
    mkdir -p "$work"
    lib=$(libdir_of "$prefix")
    # The archive needs the system libraries it was built with.
    use_pkg_config "$prefix"
    system=()
    [[ -e $lib/libtesselo.a ]] &&
      read -r -a system <<<"$(pkg-config --libs $(pkg-config --print-requires tesselo)) -lstdc++ -lm -pthread"
    "$cc" -std=c99 -Wall -Wextra -o "$work/own-names" "$here/own_names.c" \
      -I"$prefix/include" -L"$lib" -ltesselo-main -ltesselo "${system[@]}" \
      -Wl,-rpath,"$lib" || fail "a program with names of its own does not link"
    run_headless "$work/own-names"
    ;;
  own-classes)
    # A C++ program with classes named as the library's internals are.
    prefix=$1 work=$2 cxx=$3
    rm -rf "$work"
    mkdir -p "$work"
    use_pkg_config "$prefix"
    pkg_config_words --cflags --libs
    unset LD_LIBRARY_PATH
    "$cxx" -std=c++20 -Wall -Wextra -o "$work/own-classes" "$here/own_classes.cpp" "${words[@]}" ||
      fail "a C++ program with classes named as the library's does not link"
    run_headless "$work/own-classes"
    ;;
  own-main)
    prefix=$1 work=$2 cc=$3
    rm -rf "$work"
    mkdir -p "$work"
    use_pkg_config "$prefix"
    pkg_config_words --cflags --libs
    flags=("${words[@]}")
    if "$cc" -o "$work/own-main" "$here/own_main.c" "${flags[@]}" 2>"$work/link.log"; then
      fail "a program with its own main linked"
    fi
    grep -q "multiple definition of .main" "$work/link.log" ||
      { cat "$work/link.log"; fail "the link error does not name main"; }
    ;;
  *) fail "unknown mode $mode" ;;
esac
