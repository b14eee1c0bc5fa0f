#!/bin/bash
# Builds the fuzz targets and runs each for SECONDS (default 60), keeping
# its corpus in build/fuzz-corpus. Ends with status 1 at the first finding;
# the input that found it is left in build/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_logscan fuzz_convert fuzz_share fuzz_tally fuzz_html_text fuzz_json_string
  fuzz_command_line fuzz_period)
# The build's output only when it fails: a compile error must be seen.
mkdir -p build
cmake --preset fuzz >build/fuzz-build.log 2>&1 && cmake --build --preset fuzz >>build/fuzz-build.log 2>&1 || {
  cat build/fuzz-build.log >&2
  echo "fuzz: the build failed" >&2
  exit 1
}
mkdir -p build/fuzz-findings
for target in "${targets[@]}"; do
  corpus=$PWD/build/fuzz-corpus/$target
  mkdir -p "$corpus"
  # Inputs that once found a fault must stay fixed. Given by whole paths:
  # a target works in a scratch folder of its own.
  if ls fuzz/regressions/$target/* >/dev/null 2>&1; then
    build/fuzz/fuzz/$target "$PWD"/fuzz/regressions/$target/* >/dev/null 2>&1 || {
      echo "$target: a regression input fails again" >&2
      exit 1
    }
  fi
  echo "== $target: $seconds s"
  build/fuzz/fuzz/$target -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$PWD/build/fuzz-findings/$target-" -print_final_stats=1 "$corpus" "$PWD/fuzz/seeds/$target" 2>&1 |
    grep -E "^(#[0-9]+ +DONE|==[0-9]+==|check failed|stat::number_of_executed_units|SUMMARY|Done)" || true
  if ls build/fuzz-findings/$target-* >/dev/null 2>&1; then
    echo "$target: finding in build/fuzz-findings" >&2
    exit 1
  fi
done
