#!/bin/bash
# What finding the rotated logs costs: --rotated beside 30 rotated gzip logs
# of which only the last two reach the chosen day, against the two logs
# that reach it given by hand with --log. Each rotated log holds the end of
# one day and the start of the next (rotated at noon), so the rule that a
# log is left unread when the next one begins before the chosen day leaves
# out all but the last; --rotated pays a look at the head of the others.
#
#   bench/rotated.sh [LINES_PER_LOG] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-20000}
runs=${2:-21}

source bench/common.sh
work=$data/rotated-$lines
if [ ! -f "$work/logs/mutil.log" ]; then
  rm -rf "$work" && mkdir -p "$work/logs"
  # day_text N: the session date text of 1 March 2017 plus N days.
  day_text() { LC_ALL=C date -d "2017-03-01 $1 days" "+%a, %b %d %Y"; }
  # one_log FIRST LINES: a log that begins with sessions of day FIRST and
  # goes on with sessions of the day after; a session every 500 lines.
  one_log() {
    awk -v first="$(day_text "$1")" -v second="$(day_text $(($1 + 1)))" -v lines="$2" 'BEGIN {
      for (i = 0; i < lines; i++) {
        if (i % 500 == 0) printf "------------------ MUTIL v1.12 A48 %s\r\n", (i < lines / 2 ? first : second)
        e = "ECHO" (i * 7919 % 97)
        if (i % 3 == 0) printf "+ 2017.03.01 10:00:02 Import #%d to %s\r\n", i, e
        else if (i % 3 == 1) printf "+ 2017.03.01 10:00:03 Export %s #3 to 21:1/100\r\n", e
        else printf "  2017.03.01 10:00:04 Scanning area %s for new messages\r\n", e
      }
    }'
  }
  for k in $(seq 30 -1 1); do one_log $((-k)) "$lines" | gzip -c >"$work/logs/mutil.log.$k.gz"; done
  one_log 0 "$lines" >"$work/logs/mutil.log"
fi

by_hand() {
  (cd "$work" && "$binary" --log logs/mutil.log.1.gz --log logs/mutil.log "$days" Bench BBS >/dev/null)
}
rotated() { (cd "$work" && "$binary" --rotated "$days" Bench BBS >/dev/null); }

cat "$work"/logs/* >/dev/null  # hot page cache
by_hand; rotated               # one untimed round
# The same report both ways, but for the time it was made.
by_hand && grep -v "^Report generated" "$work/countech.rpt" >"$data/rotated-by-hand.rpt"
rotated && grep -v "^Report generated" "$work/countech.rpt" | cmp -s - "$data/rotated-by-hand.rpt" ||
  { echo "the two reports differ" >&2; exit 1; }
time_in_turn "$runs" by_hand rotated
h=$(median <"$data/times-by_hand")
r=$(median <"$data/times-rotated")
echo "31 logs of $lines lines ($(du -sb "$work/logs" | cut -f1) bytes); medians of $runs runs in turn"
echo "--log .1.gz --log mutil.log   ${h} s   (runs: $(paste -sd' ' "$data/times-by_hand"))"
echo "--rotated                     ${r} s   (runs: $(paste -sd' ' "$data/times-rotated"))"
echo "--rotated / by hand:          $(echo "scale=3; $r / $h" | bc)"
