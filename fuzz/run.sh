#!/bin/bash
# Builds the fuzz targets and runs each for SECONDS (default 60), or a
# third of it for the small ones below, keeping its corpus in
# build/fuzz-corpus, as many at once as there are processors. Ends with
# status 1 when any target found a fault; the input that found it is left
# in build/fuzz-findings. Targets named after SECONDS run for SECONDS each.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
# Each target with the part of SECONDS it runs for. The log scan, the
# tallies and the period parser find new paths all through a run. The
# others are small functions checked against a plain reference: from the
# seeds, they reach every edge they will reach within ten seconds, and a
# run three times as long reaches the same.
default_targets=(fuzz_logscan:1 fuzz_tally:1 fuzz_period:1 fuzz_convert:3 fuzz_share:3 fuzz_html_text:3
  fuzz_json_string:3 fuzz_command_line:3)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${default_targets[@]}")
# The build's output only when it fails: a compile error must be seen.
mkdir -p build
cmake --preset fuzz >build/fuzz-build.log 2>&1 && cmake --build --preset fuzz >>build/fuzz-build.log 2>&1 || {
  cat build/fuzz-build.log >&2
  echo "fuzz: the build failed" >&2
  exit 1
}
mkdir -p build/fuzz-findings
# fuzz TARGET[:PART]: replays the inputs that once found a fault, then
# runs the target for SECONDS / PART; what it says goes to
# build/fuzz-logs/TARGET.log. Ends with status 1 when a replayed input
# fails or a run finds a fault.
fuzz() {
  local target=${1%:*} part=1
  [ "$target" = "$1" ] || part=${1#*:}
  local corpus=$PWD/build/fuzz-corpus/$target run_for=$((seconds / part))
  [ "$run_for" -gt 0 ] || run_for=1  # libFuzzer takes 0 for no bound
  mkdir -p "$corpus"
  # Inputs that once found a fault must stay fixed. Given by whole paths:
  # a target works in a scratch folder of its own.
  if ls fuzz/regressions/$target/* >/dev/null 2>&1; then
    build/fuzz/fuzz/$target "$PWD"/fuzz/regressions/$target/* >/dev/null 2>&1 || {
      echo "$target: a regression input fails again"
      return 1
    }
  fi
  echo "== $target: $run_for s"
  build/fuzz/fuzz/$target -max_total_time="$run_for" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$PWD/build/fuzz-findings/$target-" -print_final_stats=1 "$corpus" "$PWD/fuzz/seeds/$target" 2>&1 |
    grep -E "^(#[0-9]+[[:space:]]+DONE|==[0-9]+==|check failed|stat::number_of_executed_units|SUMMARY|Done)" || true
  if ls build/fuzz-findings/$target-* >/dev/null 2>&1; then
    echo "$target: finding in build/fuzz-findings"
    return 1
  fi
}
# As many targets at once as the machine has processors, each on one: the
# same fuzzing time for each target in a fraction of the wall time.
mkdir -p build/fuzz-logs
failed=0
running=0
reap() {  # waits for one running target; remembers a failure
  wait -n || failed=1
  running=$((running - 1))
}
for target in "${targets[@]}"; do
  [ "$running" -lt "$(nproc)" ] || reap
  fuzz "$target" >"build/fuzz-logs/${target%:*}.log" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do reap; done
for target in "${targets[@]}"; do cat "build/fuzz-logs/${target%:*}.log"; done
[ "$failed" -eq 0 ] || { echo "fuzz: a target failed; its log above says why" >&2; exit 1; }
