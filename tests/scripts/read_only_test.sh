#!/usr/bin/env bash
# scripts/test in a tree it cannot write: one plain line naming the build
# folder and exit code 1, before it builds anything. The tree is a copy of
# scripts/ alone, made read-only by a read-only mount (as root, whom file
# modes do not stop) or by its modes.
#   read_only_test.sh SOURCE-DIR WORK-DIR
set -euo pipefail
source_dir=$1 work=$2

fail() {
  echo "read-only test: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/tree"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$source_dir/scripts" "$work/tree/"
if ((EUID == 0)); then
  command -v unshare >/dev/null || fail "unshare is missing"
  # shellcheck disable=SC2016
  run=(unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" &&
    exec "$1/scripts/test"' sh "$work/tree")
else
  chmod -R a-w "$work/tree"
  run=("$work/tree/scripts/test")
fi
set +e
errors=$("${run[@]}" 2>&1 >/dev/null)
code=$?
set -e
expected="test: cannot write the build folder $work/tree/build (is the tree read-only?)"
[[ $code == 1 ]] || fail "exit code $code, not 1: $errors"
[[ $errors == "$expected" ]] || fail "said '$errors', not '$expected'"
