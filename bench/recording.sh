#!/bin/bash
# What recording the history costs a nightly run when the history already
# holds the log's days unchanged (the run of every night but the first):
#   1. instructions under callgrind on the 100 MiB log, the run with
#      --history against the same run without it, and the part of the
#      first one that looks for days to fill (nothing to fill here);
#   2. wall time on the LOG_BYTES log (1 GiB by default), the two runs
#      alternating RUNS times each, medians.
# The history is made by a first run of each log, before anything is
# measured.
#
#   bench/recording.sh [LOG_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1073741824}
runs=${2:-11}
command -v valgrind >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq valgrind; }
source bench/common.sh

small=$data/mutil-104857600.log
make_log_once "$small" 104857600 --seed 1
work=$(work_dir recording-instructions "$small")
(cd "$work" && "$binary" --history history.db "$days" Bench BBS >/dev/null)
callgrind_out=$(realpath "$data")/recording.callgrind
instructions() {  # instructions [OPTION...]: a whole run's, all threads
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$callgrind_out" "$binary" "$@" \
    "$days" Bench BBS 2>&1 >/dev/null) | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
plain_i=$(instructions)
recorded_i=$(instructions --history history.db)
fill_i=$(callgrind_annotate --inclusive=yes --threshold=100 "$callgrind_out" 2>/dev/null |
  sed -n 's/^ *\([0-9,]*\) .*vk::History::FirstDayToFill.*/\1/p' | head -1 | tr -d ,)
echo "100 MiB log, $(sqlite3 "$work/history.db" 'SELECT count(*) FROM days') days in the history; instructions"
echo "without --history        $plain_i"
echo "with --history           $recorded_i   ($(echo "scale=3; $recorded_i / $plain_i" | bc) times)"
echo "  looking for days to fill: ${fill_i:-0} ($(echo "scale=4; 100 * ${fill_i:-0} / $recorded_i" | bc) %)"

log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
work=$(work_dir recording-wall "$log")
(cd "$work" && "$binary" --history history.db "$days" Bench BBS >/dev/null)
plain() { (cd "$work" && "$binary" "$days" Bench BBS >/dev/null); }
recorded() { (cd "$work" && "$binary" --history history.db "$days" Bench BBS >/dev/null); }
cat "$log" >/dev/null  # hot page cache
plain; recorded  # one untimed round
time_in_turn "$runs" plain recorded
p=$(median <"$data/times-plain")
r=$(median <"$data/times-recorded")
echo "$(basename "$log") ($(stat -c %s "$log") bytes); wall seconds, medians of $runs alternating runs"
echo "without --history        ${p} s   (runs: $(paste -sd' ' "$data/times-plain"))"
echo "with --history           ${r} s   (runs: $(paste -sd' ' "$data/times-recorded"))"
echo "with / without:          $(echo "scale=3; $r / $p" | bc)"
