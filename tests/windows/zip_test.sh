#!/bin/sh
# The Windows zip as a sysop gets it: made by cpack and unpacked into
# C:\Veskarune as the README says, it holds the program (needing no DLL
# beyond Windows' own) where the README and the Task Scheduler examples run
# it, the README, the manual as a page whose report example keeps its
# columns in a browser, the sample BBS and the Task Scheduler examples; the
# program run from it under wine on the sample writes the stored report and
# summary.
#   zip_test.sh CPACK BUILD_DIR SOURCE_DIR
set -eu
cpack=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"
"$cpack" -G ZIP -B "$work/package" >/dev/null
zip="$work/package/veskarune-1.00c-windows-x64.zip"
[ -f "$zip" ] || { echo "no $zip"; exit 1; }
top="$work/Veskarune"  # C:\Veskarune
mkdir "$top"
(cd "$top" && unzip -q "$zip")
for file in veskarune.exe README.md veskarune.html examples/bbs/logs/mutil.log \
    examples/task-scheduler/schtasks.txt examples/task-scheduler/veskarune-task.xml; do
  [ -f "$top/$file" ] || { echo "the zip lacks $file"; exit 1; }
done
# Every path in C:\Veskarune that the README and the examples name is in
# the zip, where they say.
paths=$(grep -ohE 'C:\\Veskarune\\[^ "<`),]+' "$top/README.md" "$top/examples/task-scheduler/schtasks.txt" \
  "$top/examples/task-scheduler/veskarune-task.xml" | sed 's/[.]$//' | sort -u)
[ -n "$paths" ] || { echo "no path in C:\\Veskarune is named"; exit 1; }
for path in $paths; do
  file=$(printf '%s' "${path#C:\\Veskarune\\}" | tr '\\' /)
  [ -e "$top/$file" ] || { printf '%s, named in the README or an example, is not in the zip\n' "$path"; exit 1; }
done
grep -q 'C:\\Veskarune\\veskarune.exe' "$top/examples/task-scheduler/veskarune-task.xml" ||
  { echo "the task runs another program"; exit 1; }
# The manual in a browser: its report example keeps its columns.
cp "$top/veskarune.html" "$work/probe.html"
echo "<script>document.body.setAttribute('data-text', document.body.innerText)</script>" >>"$work/probe.html"
text=$(timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$work/chromium" \
  --dump-dom "file://$work/probe.html" 2>/dev/null)
row='TESTS................................... :                                          1'
case $text in
  *"$row"*) ;;
  *) echo "the manual page's report example lost its columns: no row \"$row\""; exit 1 ;;
esac
case $text in
  *FILES*) ;;
  *) echo "the manual page has no FILES"; exit 1 ;;
esac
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
