#!/usr/bin/env bash
# Runs inside the clean Debian system, as root, in /root/check: debs/ holds
# the packages, src/ the programs. Installs the packages with apt and what
# they depend on alone, builds programs against them the ways the README
# says and runs them headless, then removes the packages and checks that
# nothing of them is left. Pictures go to out/, for the caller to check.
set -euo pipefail
cd /root/check

packages=(libtesselo0 libtesselo-dev tesselo-tools tesselo-demo)

fail() {
  echo "package test: $*" >&2
  exit 1
}
step() { echo "-- $*" >&2; }

# Runs a program that waits for Esc on the headless window: still running
# when stopped after a few seconds, and silent (a missing font, say, would
# be named on standard error).
runs_until_stopped() {
  local rc=0 err
  err=out/$(basename "$1").err
  TESSELO_BACKEND=headless timeout 3 "$1" >/dev/null 2>"$err" || rc=$?
  ((rc == 124)) || fail "$1 ended with $rc instead of waiting for Esc: $(head -c 400 "$err")"
  [[ ! -s $err ]] || fail "$1 wrote to standard error: $(head -c 400 "$err")"
}

# Runs an example, which ends by itself after a few frames, headless.
runs_to_its_end() {
  local rc=0 err
  err=out/$(basename "$1").err
  TESSELO_BACKEND=headless TESSELO_EXAMPLE_FRAMES=5 timeout 60 "$1" >/dev/null 2>"$err" || rc=$?
  ((rc == 0)) || fail "$1 exited with $rc: $(head -c 400 "$err")"
  [[ ! -s $err ]] || fail "$1 wrote to standard error: $(head -c 400 "$err")"
}

needs() {  # PROGRAM LIBRARY: the program loads LIBRARY, or with ! does not
  local program=$1
  shift
  if [[ $1 == ! ]]; then
    ! readelf -d "$program" | grep -q "(NEEDED).*\[$2" || fail "$program loads $2"
  else
    readelf -d "$program" | grep -q "(NEEDED).*\[$1\]" || fail "$program does not load $1"
  fi
}

# One package name a line, each with its state, for the system as a whole.
package_states() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | LC_ALL=C sort
}

step "installing ${packages[*]} with apt"
package_states >base-packages
apt-get -o DPkg::Lock::Timeout=600 update -qq >apt.log 2>&1 || { cat apt.log; fail "apt-get update failed"; }
debs=()
for p in "${packages[@]}"; do
  debs+=("$(ls ./debs/"${p}"_*.deb)")
done
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${debs[@]}" \
  >>apt.log 2>&1 || { tail -n 40 apt.log; fail "apt-get install of the packages failed"; }
for p in "${packages[@]}"; do
  dpkg -L "$p" | while read -r f; do [[ -d $f && ! -L $f ]] || echo "$f"; done
done >package-files
ldconfig -p | grep -q 'libtesselo\.so\.0 ' || fail "ldconfig does not know libtesselo.so.0"

mkdir -p out
step "the README's first program and a C program with pkg-config"
[[ $(pkg-config --modversion tesselo) == 0.3.0 ]] ||
  fail "pkg-config says version $(pkg-config --modversion tesselo)"
read -r -a flags <<<"$(pkg-config --cflags --libs tesselo)"
c++ -std=c++20 -Wall -Wextra -Werror -o out/hello-pc src/hello/hello.cpp "${flags[@]}" ||
  fail "the first program does not build with: ${flags[*]}"
needs out/hello-pc libtesselo.so.0
runs_until_stopped out/hello-pc
cc -std=c99 -Wall -Wextra -Werror -o out/catch-pc src/catch/catch_game.c "${flags[@]}" ||
  fail "the C program does not build with: ${flags[*]}"
needs out/catch-pc libtesselo.so.0
runs_to_its_end out/catch-pc

step "the first program on the static archive (pkg-config --static)"
# As docs/packages.md says: the archive's flags, the archive named.
read -r -a flags <<<"$(pkg-config --static --cflags --libs tesselo | sed 's/-ltesselo /-l:libtesselo.a /')"
c++ -std=c++20 -Wall -Wextra -Werror -o out/hello-static src/hello/hello.cpp "${flags[@]}" ||
  fail "the first program does not link the archive with: ${flags[*]}"
needs out/hello-static ! libtesselo
runs_until_stopped out/hello-static

step "the first program and the C program with CMake find_package(Tesselo), and their recorders"
for project in hello catch; do
  cmake -S src/$project -B out/$project-cmake >out/$project-cmake.log 2>&1 ||
    { cat out/$project-cmake.log; fail "configuring the $project project failed"; }
  cmake --build out/$project-cmake >>out/$project-cmake.log 2>&1 ||
    { tail -n 40 out/$project-cmake.log; fail "building the $project project failed"; }
done
needs out/hello-cmake/hello libtesselo.so.0
runs_until_stopped out/hello-cmake/hello
runs_to_its_end out/catch-cmake/catch-game
out/hello-cmake/hello-record --seed 1 --frames 3 --png out/hello-frames >/dev/null ||
  fail "hello-record exited with $?"
out/catch-cmake/catch-game-record --seed 7 --frames 6 --every 3 --png out/catch-frames \
  >/dev/null || fail "catch-game-record exited with $?"

step "the tools and the demo"
runs_until_stopped /usr/games/tesselo-demo
tesselo-record --seed 7 --frames 30 --every 30 --png out/demo-frames >/dev/null ||
  fail "tesselo-record exited with $?"
gdi-render src/arcade-gauges.case --out out/render >/dev/null || fail "gdi-render exited with $?"
for f in hello-frames/frame-00003.png catch-frames/frame-00006.png demo-frames/frame-00030.png \
  render/arcade-gauges.png; do
  [[ -s out/$f ]] || fail "no picture out/$f"
done

step "removing the packages"
apt-get purge -y -qq "${packages[@]}" >>apt.log 2>&1 || { tail -n 40 apt.log; fail "apt-get purge failed"; }
apt-get autoremove --purge -y -qq >>apt.log 2>&1 || { tail -n 40 apt.log; fail "apt-get autoremove failed"; }
left=()
while read -r f; do
  [[ -e $f || -L $f ]] && left+=("$f")
done <package-files
((${#left[@]} == 0)) || fail "files of the packages are left: ${left[*]}"
! ldconfig -p | grep -q libtesselo || fail "ldconfig still knows libtesselo"
package_states >after-packages
diff base-packages after-packages >package-diff ||
  fail "the system's packages differ from before the install: $(tr '\n' ' ' <package-diff)"
strays=$(find / -xdev \( -path /root/check -o -path /proc \) -prune -o -iname '*tesselo*' -print)
[[ -z $strays ]] || fail "files named after the library are left: $strays"
step "nothing of the packages is left"
