#!/usr/bin/env bash
# The Debian packages as a Debian user meets them: built from a clean copy
# of the tree (scripts/build-packages, lintian included), installed with apt
# into a clean Debian 12 made with debootstrap, where programs are built
# against them and run headless (in_system.sh), then removed, leaving
# nothing. Needs root; without it, says so and skips.
#   tests/packages/package_test.sh [--help]
# The clean system is made once and kept, with the packages apt fetched, in
# TESSELO_PACKAGE_CACHE (default ~/.cache/tesselo); it is made anew after
# 30 days. TESSELO_DEBIAN_MIRROR and TESSELO_DEBIAN_SECURITY_MIRROR name the
# Debian mirrors (deb.debian.org).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

if [[ ${1-} == --help ]]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
(($# == 0)) || { echo "package test: unknown argument '$1' (see --help)" >&2; exit 2; }

fail() {
  echo "package test: $*" >&2
  exit 1
}
step() { echo "-- $*" >&2; }

if [[ $(id -u) -ne 0 ]]; then
  echo "package test: skipped: installing packages into a clean Debian needs root" \
    "(debootstrap, chroot, apt)" >&2
  exit 0
fi
started=$SECONDS
source "$top/scripts/packages.sh"
install_missing "${PACKAGE_TEST_PACKAGES[@]}" imagemagick

out=$top/build/packages
"$top/scripts/build-packages" --out "$out" >/dev/null

# The clean system: Debian 12 as debootstrap makes it, with the tools a
# developer builds with. Made aside and moved in place, so that a run
# stopped half way leaves no half-made system to be taken for a whole one.
mirror=${TESSELO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${TESSELO_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
cache=${TESSELO_PACKAGE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tesselo}
base=$cache/debian-12
tools=g++,cmake,make,pkg-config
recipe="bookworm minbase $tools $mirror"
mkdir -p "$cache/archives/partial" || fail "cannot make the cache folder $cache"
exec 9>"$cache/lock"
flock 9
if [[ ! -d $base || $(cat "$base.recipe" 2>/dev/null) != "$recipe" ]] ||
  [[ -n $(find "$base.recipe" -mtime +30 2>/dev/null) ]]; then
  step "making a clean Debian 12 in $base (debootstrap)"
  rm -rf --one-file-system "$base.new" "$base" "$base.recipe"
  timeout 1800 debootstrap --variant=minbase --include="$tools" bookworm "$base.new" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || {
    tail -n 20 "$cache/debootstrap.log" >&2
    fail "debootstrap of Debian 12 from $mirror failed (log: $cache/debootstrap.log)"
  }
  mv "$base.new" "$base"
  echo "$recipe" >"$base.recipe"
fi

step "a fresh copy of the clean system"
system=$out/system
rm -rf --one-file-system "$system"
cp -a "$base" "$system"
cat >"$system/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
[[ -e /etc/resolv.conf ]] && cp -L /etc/resolv.conf "$system/etc/resolv.conf"
work=$system/root/check
mkdir -p "$work/debs" "$work/src"
for p in libtesselo0 libtesselo-dev tesselo-tools tesselo-demo; do
  cp "$out/${p}"_*.deb "$work/debs/"
done
cp -r "$here/hello" "$here/catch" "$work/src/"
sed -n '/^```cpp$/,/^```$/p' "$top/README.md" | sed '1d;$d' >"$work/src/hello/hello.cpp"
[[ -s $work/src/hello/hello.cpp ]] || fail "no first program in README.md"
cp "$top/examples/catch_game.c" "$work/src/catch/"
cp "$top/tests/fixtures/gdi-cases/arcade-gauges.case" "$work/src/"
cp "$here/in_system.sh" "$work/"

# In a mount and process namespace of its own: its mounts and any process
# left in it end with it, and within half an hour at most. The packages apt
# fetches are kept for the next run.
timeout 1800 unshare --mount --pid --fork --kill-child --propagation private -- bash -c '
  set -e
  mount -t proc proc "$1/proc"
  mount --bind "$2" "$1/var/cache/apt/archives"
  exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash /root/check/in_system.sh
' _ "$system" "$cache/archives" || fail "in the clean system (kept in $system)"
exec 9>&-

# The pictures the programs drew there.
results=$work/out
pixel() {  # PNG X Y: the pixel as "R,G,B"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
[[ $(pixel "$results/hello-frames/frame-00003.png" 297 120) == 0,160,0 ]] ||
  fail "the first program's recording shows no green disc"
differing=$(compare -metric AE "$results/render/arcade-gauges.png" \
  "$top/tests/fixtures/gdi-cases/arcade-gauges.png" null: 2>&1) || true
[[ $differing == 0 ]] || fail "gdi-render there drew arcade-gauges unlike its reference ($differing pixels)"

rm -rf --one-file-system "$system"
step "packages tested in $((SECONDS - started)) s"
