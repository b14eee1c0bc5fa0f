#!/bin/bash
# Times the program on each target it is built for against that target's
# own `wc -l` over the same log: x86-64 natively, arm64 and armhf under
# qemu-user, Windows x64 under wine, where a second of the emulator says
# nothing of a Raspberry Pi's or a Windows machine's, and the ratio to the
# same target's `wc -l` is the figure. Each Linux target's `wc` is Debian's
# coreutils of that architecture, unpacked once into the bench folder; the
# Windows one is bench/wc_lines.c built with MinGW-w64, run under the same
# wine (a server kept running, so neither pays for starting it). Medians
# of RUNS runs of each, in turn.
#
#   bench/targets.sh [SIZE_BYTES] [RUNS] [TARGET...]
# TARGETs among amd64, arm64, armhf and windows; all of them by default.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-268435456}
runs=${2:-5}
chosen=" ${*:3} "
[ "$chosen" = "  " ] && chosen=" amd64 arm64 armhf windows "

source bench/common.sh
log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
work=$(work_dir targets "$log")

# wc_of ARCH: the path of that architecture's wc, from coreutils.
wc_of() {
  local folder=$data/coreutils-$1
  if [ ! -x "$folder/usr/bin/wc" ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    (cd "$folder" && apt-get download -qq "coreutils:$1" 2>/dev/null && dpkg-deb -x coreutils_*.deb .)
  fi
  echo "$folder/usr/bin/wc"
}

cat "$log" >/dev/null  # hot page cache
printf '%-8s %12s %12s %8s\n' target veskarune 'wc -l' ratio
for target in amd64:release: arm64:arm64:qemu-aarch64-static armhf:armhf:qemu-arm-static \
    windows:windows:/usr/lib/wine/wine64; do
  IFS=: read -r arch preset emulator <<<"$target"
  [[ $chosen == *" $arch "* ]] || continue
  if [ "$preset" = release ]; then
    program=$binary
    wc=$(command -v wc)
  elif [ "$preset" = windows ]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target veskarune >/dev/null
    program=$(realpath build/windows/src/veskarune.exe)
    wc=$data/wc_lines.exe
    x86_64-w64-mingw32-gcc-posix -O2 -static -o "$wc" bench/wc_lines.c
    VESKARUNE_WINEPREFIX=$(realpath build/windows)/wineprefix
    export VESKARUNE_WINEPREFIX WINEPREFIX=$VESKARUNE_WINEPREFIX WINEDEBUG=-all LC_ALL=C
    tests/windows/wine-run "$wc" "$log" >/dev/null  # the prefix made, its server started
  else
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target veskarune >/dev/null
    program=$(realpath "build/$preset/src/veskarune")
    wc=$(wc_of "$arch")
  fi
  run_program() { (cd "$work" && $emulator "$program" "$days" Bench BBS >/dev/null); }
  run_wc() { $emulator "$wc" -l "$log" >/dev/null; }
  run_program; run_wc  # one untimed round
  time_in_turn "$runs" run_program run_wc
  v=$(median <"$data/times-run_program")
  w=$(median <"$data/times-run_wc")
  printf '%-8s %11ss %11ss %8s\n' "$arch" "$v" "$w" "$(echo "scale=2; $v / $w" | bc)"
done
