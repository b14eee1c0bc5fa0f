#!/bin/bash
# Builds the Release binary, makes a 1 GiB log once, and times side by side,
# alternating, RUNS runs each (medians): Veskarune's whole run, `wc -l` over
# the same log (reading it once: the floor), and the awk + sort + uniq
# pipeline a sysop would script for the same per-echo counts.
#
#   bench/run.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1073741824}
runs=${2:-5}

source bench/common.sh
log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
work=$(work_dir run "$log")

veskarune() { (cd "$work" && "$binary" "$days" Bench BBS >/dev/null); }
wc_lines() { wc -l "$log" >/dev/null; }
pipeline() {
  LC_ALL=C awk -v d="Mar 01 2017" '
    { sub(/\r$/, "") }
    !on && index($0, " MUTIL ") && substr($0, 41, 11) == d { on = 1 }
    !on { next }
    index($0, " Import #") && (p = index($0, " to ")) { n = substr($0, p + 4); sub(/ .*/, "", n); print "I " n }
    (p = index($0, "Export ")) { n = substr($0, p + 7); sub(/ .*/, "", n); print "O " n }
    (p = index($0, "Duplicate message found in ")) { n = substr($0, p + 27); sub(/ .*/, "", n); print "D " n }
  ' "$log" | LC_ALL=C sort | uniq -c >"$data/pipeline-counts.txt"
}

cat "$log" >/dev/null  # hot page cache
veskarune; wc_lines; pipeline  # one untimed round
: >"$data/times-veskarune" >"$data/times-wc" >"$data/times-pipeline"
for ((i = 1; i <= runs; i++)); do
  seconds veskarune >>"$data/times-veskarune"
  seconds wc_lines >>"$data/times-wc"
  seconds pipeline >>"$data/times-pipeline"
done
v=$(median <"$data/times-veskarune")
w=$(median <"$data/times-wc")
p=$(median <"$data/times-pipeline")
rss=$( (cd "$work" && /usr/bin/time -f "%M" "$binary" "$days" Bench BBS 2>&1 >/dev/null) | tail -1)

echo "log: $log ($(stat -c %s "$log") bytes, $(wc -l <"$log") lines); $runs runs each, medians"
echo "veskarune      ${v} s   (runs: $(paste -sd' ' "$data/times-veskarune"))"
echo "wc -l          ${w} s   (runs: $(paste -sd' ' "$data/times-wc"))"
echo "awk|sort|uniq  ${p} s   (runs: $(paste -sd' ' "$data/times-pipeline"))"
echo "veskarune / wc -l:        $(echo "scale=2; $v / $w" | bc)"
echo "pipeline / veskarune:     $(echo "scale=2; $p / $v" | bc)"
echo "veskarune peak resident:  $((rss / 1024)) MiB ($rss KiB)"
