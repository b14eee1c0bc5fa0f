#!/bin/bash
# The large cases: a 4 GiB log (memory must stay as for 1 GiB), a log whose
# largest line is 256 MiB, and a log of a million distinct echo names. Each
# run's totals are checked against the report's rows; peak memory is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

# Sums the counts of the report's rows and compares them with its totals line
# (every name here has at most 40 characters; counts may widen their row).
check_report() {
  awk '
    { sub(/\r$/, "") }
    /^-=-=/ { sep++; next }
    sep == 1 && substr($0, 41, 2) == " :" {
      rest = substr($0, 43)
      if (index(rest, "%") == 0) { dup += rest + 0; next }
      gsub("%", " ", rest)
      n = split(rest, t, " ")
      inc += t[1]; out += t[3]
      if (n == 5) dup += t[5]
    }
    /^Totals:/ { ti = $2; to = $3; td = $4 }
    END {
      ok = (inc == ti && out == to && dup == td)
      printf "rows add up to the totals: %s (in %d/%d, out %d/%d, dupes %d/%d)\n", ok ? "yes" : "NO", inc, ti, out, to, dup, td
      exit !ok
    }' "$1"
}

run_case() {
  local name=$1 log=$2
  local work
  work=$(work_dir "run-$name" "$log")
  local stats
  stats=$( (cd "$work" && /usr/bin/time -f "%e s, peak %M KiB" "$binary" "$days" Bench BBS 2>&1 >/dev/null) | tail -1)
  echo "$name: $(stat -c %s "$log") bytes: $stats"
}

log4=$data/mutil-4294967296.log
make_log_once "$log4" 4294967296 --seed 4
run_case 4gib "$log4"
check_report "$data/run-4gib/countech.rpt"

logl=$data/mutil-longline.log
make_log_once "$logl" 67108864 --seed 5 --long-line 268435456
run_case long-line "$logl"
grep -c "^LONG_X" "$data/run-long-line/countech.rpt" | sed 's/^/rows of the 256 MiB name: /'

logd=$data/mutil-distinct.log
make_log_once "$logd" 268435456 --seed 6 --echoes 1000000
run_case distinct "$logd"
check_report "$data/run-distinct/countech.rpt"
echo "report rows: $(grep -c ' : ' "$data/run-distinct/countech.rpt")"
