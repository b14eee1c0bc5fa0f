#!/bin/bash
# A history of years: a period report read from it, and a nightly run
# recording into it.
#   1. a month's report with every output (--text, --json, --csv, --html)
#      from a history of YEARS years and ECHOES echoes with traffic on every
#      day (10 years of 2,000 echoes: 7.3 million echo-day rows): the median
#      wall time of RUNS runs, and the peak resident memory;
#   2. the nightly run over the 100 MiB log with --history into that
#      history, against the same run without it (alternating, medians);
#   3. the nightly page of that history: a night of a small log recorded
#      into it with --html (the history's last 30 days and 12 months, each
#      echo's quiet and new), the median of RUNS runs and its peak memory.
#
#   bench/history.sh [YEARS] [ECHOES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
years=${1:-10}
echoes=${2:-2000}
runs=${3:-11}

source bench/common.sh
history=$data/history-${years}y-$echoes.db
[ -f "$history" ] || build/release/bench/make_history "$history" --days $((years * 365)) --echoes "$echoes"
log=$data/mutil-104857600.log
make_log_once "$log" 104857600 --seed 1
work=$(work_dir history "$log")
cp "$history" "$work/history.db"

month() {
  (cd "$work" && "$binary" --history "$(realpath "$OLDPWD/$history")" --period 2026-11 --text month.txt \
    --json month.json --csv month.csv --html month.html >/dev/null)
}
plain() { (cd "$work" && "$binary" "$days" Bench BBS >/dev/null); }
recorded() { (cd "$work" && "$binary" --history history.db "$days" Bench BBS >/dev/null); }

# A small night, in the history's last days, for its page.
night=$data/mutil-night.log
make_log_once "$night" 1048576 --seed 3
work_night=$(work_dir history-night "$night")
cp "$history" "$work_night/history.db"
night_page() { (cd "$work_night" && "$binary" --history history.db --html page.html "$days" Bench BBS >/dev/null); }

cat "$history" "$log" >/dev/null  # hot page cache
month; plain; recorded; night_page  # one untimed round; the first recording checks the whole file
time_in_turn "$runs" month plain
time_in_turn "$runs" plain recorded
time_in_turn "$runs" night_page month
n=$(median <"$data/times-night_page")
npeak=$(cd "$work_night" && /usr/bin/time -f "%M" "$binary" --history history.db --html page.html "$days" Bench BBS \
  2>&1 >/dev/null | tail -1)
m=$(median <"$data/times-month")
p=$(median <"$data/times-plain")
r=$(median <"$data/times-recorded")
rows=$(sqlite3 "$history" "SELECT count(*) FROM echo_days")
peak=$(cd "$work" && /usr/bin/time -f "%M" "$binary" --history "$(realpath "$OLDPWD/$history")" --period 2026-11 \
  --text month.txt --json month.json --csv month.csv --html month.html 2>&1 >/dev/null | tail -1)
echo "history: $history ($(stat -c %s "$history") bytes, $rows echo-day rows); medians"
echo "a month, every output        ${m} s   (runs: $(paste -sd' ' "$data/times-month")); peak ${peak} KiB"
echo "nightly run, no history      ${p} s   (runs: $(paste -sd' ' "$data/times-plain"))"
echo "nightly run, --history       ${r} s   (runs: $(paste -sd' ' "$data/times-recorded"))"
echo "with history / without:      $(echo "scale=3; $r / $p" | bc)"
echo "a night's page of it         ${n} s   (runs: $(paste -sd' ' "$data/times-night_page")); peak ${npeak} KiB"
