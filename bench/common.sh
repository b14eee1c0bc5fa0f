# Sourced by the benchmark scripts, from the repository's top folder: builds
# the Release binary and sets what every benchmark needs.
#   data    the folder of the generated logs and the runs
#   binary  the Release binary
#   days    the days back to the generated logs' reported day, 1 March 2017
command -v /usr/bin/time >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq time; }
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
data=build/bench-data
mkdir -p "$data"
binary=$(realpath build/release/src/veskarune)
days=$(( ( $(date -d "$(date +%F) 12:00" +%s) - $(date -d "2017-03-01 12:00" +%s) ) / 86400 ))

# make_log_once FILE BYTES [make_log options]: the seeded log, made once.
make_log_once() {
  local file=$1
  shift
  [ -f "$file" ] || build/release/bench/make_log "$file" "$@"
}

# work_dir NAME LOG: a fresh BBS directory whose logs/mutil.log links to LOG.
work_dir() {
  local work=$data/$1
  rm -rf "$work" && mkdir -p "$work/logs"
  ln -s "$(realpath "$2")" "$work/logs/mutil.log"
  echo "$work"
}

# seconds COMMAND...: the wall seconds one run of COMMAND took.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# time_in_turn RUNS A B: runs the functions A and B RUNS times each, in
# turn, each first every other round (so that a drift of the machine's
# speed falls on both); their seconds go to $data/times-A and
# $data/times-B, a run a line.
time_in_turn() {
  local runs=$1 a=$2 b=$3 i name pair
  : >"$data/times-$a"
  : >"$data/times-$b"
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then pair=("$a" "$b"); else pair=("$b" "$a"); fi
    for name in "${pair[@]}"; do seconds "$name" >>"$data/times-$name"; done
  done
}
