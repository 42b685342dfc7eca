#!/usr/bin/env bash
# scripts/run and the desktop it starts the demo on: with WAYLAND_DISPLAY
# alone it builds and starts the demo; with neither WAYLAND_DISPLAY nor
# DISPLAY it says so, naming both, and exits 1 before it builds anything.
# The tree is a copy of scripts/ with a stand-in for cmake and for the demo,
# which say that they ran.
#   run_test.sh SOURCE-DIR WORK-DIR
set -euo pipefail
source_dir=$1 work=$2

fail() {
  echo "run test: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/tree/build/release/demo" "$work/bin"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/scripts" "$work/tree/"
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
echo cmake >>"$work/ran"
STUB
cat >"$work/tree/build/release/demo/tesselo-demo" <<STUB
#!/bin/sh
echo "demo WAYLAND_DISPLAY=\${WAYLAND_DISPLAY:-} DISPLAY=\${DISPLAY:-}" >>"$work/ran"
STUB
chmod +x "$work/bin/cmake" "$work/tree/build/release/demo/tesselo-demo"

run() {  # ENV-ASSIGNMENTS...: runs scripts/run with no display but these
  rm -f "$work/ran"
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u TESSELO_BACKEND -u TESSELO_HEADLESS \
    PATH="$work/bin:$PATH" "$@" "$work/tree/scripts/run" 2>"$work/errors" >/dev/null
}

run WAYLAND_DISPLAY=wayland-7 || fail "with WAYLAND_DISPLAY alone: exit code $?: $(cat "$work/errors")"
ran=$(cat "$work/ran")
[[ $ran == $'cmake\ncmake\ndemo WAYLAND_DISPLAY=wayland-7 DISPLAY=' ]] ||
  fail "with WAYLAND_DISPLAY alone it ran: $ran"

set +e
run
code=$?
set -e
[[ $code == 1 ]] || fail "without a display: exit code $code, not 1"
[[ ! -e $work/ran ]] || fail "without a display it built or ran: $(cat "$work/ran")"
errors=$(cat "$work/errors")
[[ $errors == *WAYLAND_DISPLAY* && $errors == *DISPLAY\ is\ set* ]] ||
  fail "without a display it said '$errors', not naming WAYLAND_DISPLAY and DISPLAY"
[[ $(wc -l <"$work/errors") == 1 ]] || fail "without a display it said more than a line: $errors"
