#!/bin/bash
# Runs two builds of veskarune on the same logs and compares everything a
# user sees: standard output, standard error, exit status, the report and
# every file left, with the clock pinned. For a change that must leave the
# program's behaviour as it was.
#
#   bench/compare.sh OLD_BINARY NEW_BINARY [EXTRA OPTIONS...]
#
# The logs: 60 generated ones (seeds 1 to 60; sizes from 2 KB to 4 MB,
# 3 to 3000 echo names, every tenth with a line of 300 KB), the sample BBS
# directory and the log fuzz target's seeds. EXTRA OPTIONS go to both runs,
# before DAYS.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
extra=("$@")
cmake --preset release >/dev/null
cmake --build --preset release --target make_log >/dev/null
data=build/bench-data/compare
rm -rf "$data" && mkdir -p "$data/logs"
for seed in $(seq 1 60); do
  size=$((2000 + (seed * seed * 1117) % 4000000))
  echoes=$((3 + (seed * 331) % 3000))
  long=()
  ((seed % 10 == 0)) && long=(--long-line 300000)
  build/release/bench/make_log "$data/logs/gen-$seed.log" "$size" --seed "$seed" --echoes "$echoes" "${long[@]}"
done
for seed in fuzz/seeds/fuzz_logscan/*.log; do cp "$seed" "$data/logs/seed-$(basename "$seed")"; done
cp examples/bbs/logs/mutil.log "$data/logs/sample.log"

# run BINARY LOG NOW DAYS SIDE: the run's directory, standard output,
# standard error and exit status in SIDE.
run() {
  local side=$5
  rm -rf "$side" && mkdir -p "$side/dir/logs"
  cp "$2" "$side/dir/logs/mutil.log"
  (cd "$side/dir" && faketime -f "$3" "$1" "${extra[@]}" "$4" Compare BBS >../stdout 2>../stderr
   echo $? >../exit) || true
}
same=0
differ=0
for log in "$data"/logs/*.log; do
  case $(basename "$log") in
    sample.log) now="2026-12-12 09:30:00"; days=3 ;;
    *) now="2017-03-01 10:00:00"; days=0 ;;
  esac
  runs=$data/runs/$(basename "$log" .log)
  run "$old" "$log" "$now" "$days" "$runs/old"
  run "$new" "$log" "$now" "$days" "$runs/new"
  if diff -r "$runs/old" "$runs/new" >/dev/null; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "differs: $(basename "$log")"
  fi
done
echo "logs compared: $((same + differ)); identical: $same; different: $differ"
[ "$differ" -eq 0 ]
