#!/bin/bash
# What the page of --html costs:
#   1. the 1 GiB log with --html, and with --history and --html (the night
#      recorded again into a history that holds it, and its page with the
#      history's last days and months), against the same run without them
#      (alternating, RUNS runs each, medians);
#   2. a log of 100,000 distinct echo names with --html, and with --html
#      and a history: time and peak resident memory of the run, and the
#      page's size (the table lists every echo; the charts only the top).
#
#   bench/page.sh [SIZE_BYTES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1073741824}
runs=${2:-11}

source bench/common.sh
log=$data/mutil-$size.log
make_log_once "$log" "$size" --seed 1
many=$data/mutil-many-echoes.log
make_log_once "$many" 104857600 --seed 2 --echoes 100000
work=$(work_dir page "$log")
work_many=$(work_dir page-many "$many")

plain() { (cd "$work" && "$binary" "$days" Bench BBS >/dev/null); }
page() { (cd "$work" && "$binary" --html page.html "$days" Bench BBS >/dev/null); }
history_page() { (cd "$work" && "$binary" --history history.db --html page.html "$days" Bench BBS >/dev/null); }

cat "$log" "$many" >/dev/null  # hot page cache
plain; page; history_page  # one untimed round; the history made
time_in_turn "$runs" plain page
p=$(median <"$data/times-plain")
h=$(median <"$data/times-page")
mv "$data/times-plain" "$data/times-plain-1"
time_in_turn "$runs" plain history_page
p2=$(median <"$data/times-plain")
hh=$(median <"$data/times-history_page")
echo "log: $log ($(stat -c %s "$log") bytes); medians"
echo "without the page   ${p} s   (runs: $(paste -sd' ' "$data/times-plain-1"))"
echo "--html             ${h} s   (runs: $(paste -sd' ' "$data/times-page"))"
echo "with / without:    $(echo "scale=3; $h / $p" | bc)"
echo "without them       ${p2} s   (runs: $(paste -sd' ' "$data/times-plain"))"
echo "--history --html   ${hh} s   (runs: $(paste -sd' ' "$data/times-history_page"))"
echo "with / without:    $(echo "scale=3; $hh / $p2" | bc)   (target: at most 1.15)"

# 100,000 echoes: a first night makes the history, the second shows it.
for options in "--html page.html" "--history history.db --html page.html"; do
  (cd "$work_many" && rm -f history.db && "$binary" --history history.db "$days" Bench BBS >/dev/null)
  read -r elapsed peak < <( (cd "$work_many" &&
    /usr/bin/time -f "%e %M" "$binary" $options "$days" Bench BBS 2>&1 >/dev/null) | tail -1)
  rows=$(grep -c "^<tr><th scope=\"row\">" "$work_many/page.html" || true)
  echo "100000 echoes, $options: ${elapsed} s, peak ${peak} KiB, page $(stat -c %s "$work_many/page.html") bytes, $rows rows"
done
