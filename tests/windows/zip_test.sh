#!/bin/sh
# The Windows zip as a sysop gets it: made by cpack, it holds the program
# (needing no DLL beyond Windows' own), the README, the manual as a page,
# the sample BBS and the Task Scheduler examples; the program run from it
# under wine on the sample writes the stored report and summary.
#   zip_test.sh CPACK BUILD_DIR SOURCE_DIR
set -eu
cpack=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"
"$cpack" -G ZIP -B "$work/package" >/dev/null
zip="$work/package/veskarune-1.00c-windows-x64.zip"
[ -f "$zip" ] || { echo "no $zip"; exit 1; }
mkdir "$work/unzipped"
(cd "$work/unzipped" && unzip -q "$zip")
top="$work/unzipped/veskarune-1.00c-windows-x64"
for file in veskarune.exe README.md veskarune.html examples/bbs/logs/mutil.log \
    examples/task-scheduler/schtasks.txt examples/task-scheduler/veskarune-task.xml; do
  [ -f "$top/$file" ] || { echo "the zip lacks $file"; exit 1; }
done
grep -q '<h2>FILES' "$top/veskarune.html" || { echo "the manual page has no FILES"; exit 1; }
imports=$(x86_64-w64-mingw32-objdump -p "$top/veskarune.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || { echo "veskarune.exe needs DLLs beside Windows' own: $imports"; exit 1; }
# The task's command line is the one the schtasks example gives.
grep -q '<Arguments>--rotated --history history.db 1 Quiet Harbour BBS</Arguments>' \
  "$top/examples/task-scheduler/veskarune-task.xml" || { echo "the task XML's arguments differ"; exit 1; }
grep -q 'veskarune.exe --rotated --history history.db 1 Quiet Harbour BBS' \
  "$top/examples/task-scheduler/schtasks.txt" || { echo "the schtasks line's arguments differ"; exit 1; }
# The sample, reported on 12 December 2026 as the stored outputs were.
cd "$top/examples/bbs"
LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 -path '*x86_64*' | head -n 1) FAKETIME='@2026-12-12 09:30:00' \
  VESKARUNE_WINEPREFIX="$build/wineprefix" "$source/tests/windows/wine-run" "$top/veskarune.exe" 3 Quiet Harbour BBS \
  >"$work/stdout"
cmp "$work/stdout" "$source/tests/e2e/sample/stdout"
cmp countech.rpt "$source/tests/e2e/sample/countech.rpt"
echo "the zip holds the program, its papers and the sample, and its program reports the sample as stored"
