#!/bin/bash
# Counts the instructions of a whole run on a 100 MiB log under callgrind,
# per byte of the log: a figure the machine's noise does not move (valgrind
# runs the AVX2 version of the scan's masks, as it knows no AVX-512).
#
#   bench/instructions.sh [SIZE_BYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-104857600}
command -v valgrind >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq valgrind; }
source bench/common.sh
log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
work=$(work_dir run-instructions "$log")
refs=$( (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$binary" "$days" Bench BBS 2>&1 >/dev/null) |
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
bytes=$(stat -c %s "$log")
echo "log: $log ($bytes bytes)"
echo "instructions: $refs"
echo "per log byte: $(echo "scale=2; $refs / $bytes" | bc)"
