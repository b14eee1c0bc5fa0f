#!/bin/sh
# Runs veskarune on a copy of the sample BBS directory and shows the report.
# The sample's report day is 9 December 2026; the days back are counted from
# today so that day's first session is found whenever this runs.
set -eu
binary=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cp -R "$here/bbs/." "$work/"
today=$(date +%Y-%m-%d)
days=$(( ( $(date -d "$today 12:00" +%s) - $(date -d "2026-12-09 12:00" +%s) ) / 86400 ))
cd "$work"
status=0
"$binary" "$days" Quiet Harbour BBS || status=$?
echo
echo "---- $work/countech.rpt ----"
cat countech.rpt
exit "$status"
