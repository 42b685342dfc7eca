#!/usr/bin/env bash
# scripts/update-symbols against a real shared library and symbols files
# made from the project's own: --check passes on the file as committed and
# fails, naming each name, on a name added, a name gone or another soname;
# a refresh keeps the versions of names kept and gives a new one the
# header's version.
#   symbols_test.sh UPDATE-SYMBOLS LIBRARY SYMBOLS-FILE WORK-DIR
set -euo pipefail

tool=$1 library=$2 committed=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "symbols test: $*" >&2
  exit 1
}

version=$(sed -n 's/^#define TESSELO_VERSION_STRING "\(.*\)"/\1/p' \
  "$(dirname "$tool")/../graphics/include/tesselo.h")
first=$(awk '/^ / {print $1; exit}' "$committed")
[[ -n $first ]] || fail "$committed lists no names"

# check NAME FILE EXPECTED-EXIT EXPECTED-LINE...: --check on FILE
check() {
  local name=$1 file=$2 want=$3 rc=0
  shift 3
  "$tool" --check --library "$library" --file "$file" >"$work/$name.out" 2>&1 || rc=$?
  ((rc == want)) || { cat "$work/$name.out"; fail "$name: --check exited $rc, not $want"; }
  local line
  for line in "$@"; do
    grep -qxF "$line" "$work/$name.out" || { cat "$work/$name.out"; fail "$name: no line '$line'"; }
  done
}

check committed "$committed" 0

grep -v "^ $first " "$committed" >"$work/missing.symbols"
check name-added "$work/missing.symbols" 1 "added: $first"

{ cat "$committed"; echo " NoSuchCall@Base 0.1.0"; } >"$work/extra.symbols"
check name-gone "$work/extra.symbols" 1 "removed: NoSuchCall@Base"

sed '1s/^[^ ]*/libtesselo.so.9/' "$committed" >"$work/soname.symbols"
check other-soname "$work/soname.symbols" 1
grep -q "libtesselo.so.9" "$work/other-soname.out" || fail "other-soname: the soname is not named"

# A refresh of a file with a name missing, a name gone and a version of
# its own: the gone name is dropped, the missing one comes back with the
# header's version, the others keep theirs.
second=$(awk '/^ / {n++; if (n == 2) {print $1; exit}}' "$committed")
grep -v "^ $first " "$committed" | sed "s/^ $second .*/ $second 0.0.1/" >"$work/refresh.symbols"
echo " NoSuchCall@Base 0.1.0" >>"$work/refresh.symbols"
"$tool" --library "$library" --file "$work/refresh.symbols" >"$work/refresh.out" 2>&1 ||
  { cat "$work/refresh.out"; fail "the refresh failed"; }
grep -qx " $first $version" "$work/refresh.symbols" || fail "refresh: $first not listed with $version"
grep -qx " $second 0.0.1" "$work/refresh.symbols" || fail "refresh: $second lost its version"
! grep -q NoSuchCall "$work/refresh.symbols" || fail "refresh: a gone name is still listed"
[[ $(head -n 1 "$work/refresh.symbols") == $(head -n 1 "$committed") ]] ||
  fail "refresh: the header line changed"
check refreshed "$work/refresh.symbols" 0
