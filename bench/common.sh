# Sourced by the benchmark scripts, from the repository's top folder: builds
# the Release binary and sets what every benchmark needs.
#   data    the folder of the generated logs and the runs
#   binary  the Release binary
#   days    the days back to the generated logs' reported day, 1 March 2017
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
