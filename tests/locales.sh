#!/bin/sh
# Builds the locales the tests run under, from their sources, into DIR:
# each once, kept for the next test run and the next build (the tests set
# LOCPATH to DIR). A locale that cannot be built is said and left out; the
# tests that need it fail by themselves, naming it.
#   tests/locales.sh DIR LOCALE...
set -u
dir=$1
shift
mkdir -p "$dir"
exec 9>"$dir.lock"
flock 9
status=0
for locale in "$@"; do
  [ -f "$dir/$locale.UTF-8/LC_TIME" ] && continue
  if ! localedef -i "$locale" -f UTF-8 "$dir/$locale.UTF-8" >/dev/null 2>&1 ||
     [ ! -f "$dir/$locale.UTF-8/LC_TIME" ]; then
    echo "locales.sh: localedef cannot build $locale (scripts/setup installs the locale sources)" >&2
    status=1
  fi
done
exit $status
