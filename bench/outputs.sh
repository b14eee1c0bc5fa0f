#!/bin/bash
# What the outputs that follow the days cost, and what reading a compressed
# log costs:
#   1. the 1 GiB log with --json and --history against the same run without
#      them (alternating, RUNS runs each, medians; peak resident memory);
#   2. the same log compressed with gzip, read with --log, against
#      `gzip -dc FILE > /dev/null`.
#
#   bench/outputs.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1073741824}
runs=${2:-11}

source bench/common.sh
log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
[ -f "$log.gz" ] || gzip -c "$log" >"$log.gz"
gz=$(realpath "$log.gz")
work=$(work_dir outputs "$log")

plain() { (cd "$work" && "$binary" "$days" Bench BBS >/dev/null); }
outputs() {
  (cd "$work" && "$binary" --json day.json --history history.db "$days" Bench BBS >/dev/null)
}
gzip_dc() { gzip -dc "$gz" >/dev/null; }
compressed() { (cd "$work" && "$binary" --log "$gz" "$days" Bench BBS >/dev/null); }

peak() { (cd "$work" && /usr/bin/time -f "%M" "$binary" "$@" "$days" Bench BBS 2>&1 >/dev/null) | tail -1; }

cat "$log" "$log.gz" >/dev/null  # hot page cache
plain; outputs; gzip_dc; compressed  # one untimed round
time_in_turn "$runs" plain outputs
time_in_turn $(((runs + 1) / 2)) gzip_dc compressed
p=$(median <"$data/times-plain")
o=$(median <"$data/times-outputs")
g=$(median <"$data/times-gzip_dc")
c=$(median <"$data/times-compressed")
echo "log: $log ($(stat -c %s "$log") bytes; gzip $(stat -c %s "$log.gz") bytes); medians"
echo "without outputs            ${p} s   (runs: $(paste -sd' ' "$data/times-plain"))"
echo "--json and --history       ${o} s   (runs: $(paste -sd' ' "$data/times-outputs"))"
echo "with outputs / without:    $(echo "scale=3; $o / $p" | bc)"
echo "peak resident, without:    $(peak) KiB; with outputs: $(peak --json day.json --history history.db) KiB"
echo "gzip -dc > /dev/null       ${g} s   (runs: $(paste -sd' ' "$data/times-gzip_dc"))"
echo "veskarune --log FILE.gz    ${c} s   (runs: $(paste -sd' ' "$data/times-compressed"))"
echo "compressed / gzip -dc:     $(echo "scale=3; $c / $g" | bc)"
