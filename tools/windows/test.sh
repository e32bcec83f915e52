#!/usr/bin/env bash
# `make test-windows`: the Windows build's tests under wine, in an X server of
# this script's own, then the end-to-end run of SORVANE.EXE in a wine prefix
# of its own and the comparison of sorvane-query.exe with the Linux build's
# sorvane-query, answer file by answer file.
#   test.sh BUILD_FOLDER LINUX_BUILD_FOLDER JOBS
# Each test program runs whole, at most JOBS at a time, each for at most
# $SORVANE_WINDOWS_TEST_TIMEOUT seconds (900 unless set). The Linux build
# gives the sample library and the answers to compare with; what it lacks of
# them is built first. Ends with a summary, non-zero when any part failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath -m "$1")"
linux_build="$(realpath -m "$2")"
jobs="$3"
timeout="${SORVANE_WINDOWS_TEST_TIMEOUT:-900}"
wineserver=/usr/lib/wine/wineserver64
started=$SECONDS

say() { echo "test-windows: $*"; }

# The Linux side: the sample library, and sorvane-query for the comparisons.
say "building the Linux sorvane-query and sample library in ${linux_build#"$root"/}/"
cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j "$jobs" --target sorvane_query sample_library >/dev/null

# Wine's arguments and file names are UTF-8 on this side.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDEBUG=-all

# An X server of our own on the first free display; it and the wine servers
# of the prefixes used here end with the script, however it ends.
xvfb_pid=""
prefixes=()
cleanup() {
  for prefix in "${prefixes[@]}"; do WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 300); do grep -q . "$display_file" && break; sleep 0.1; done
number="$(head -1 "$display_file")"
rm -f "$display_file"
if [ -z "$number" ]; then
  say "the X server (Xvfb) did not start" >&2
  exit 1
fi
export DISPLAY=":$number"

# The test programs' prefix, made once, before programs start in parallel,
# and its server kept up for the whole run: each program would otherwise
# start one. The first program of a server starts wine's own services,
# which live as long as it and keep the output they were given: here, none,
# or ctest would wait for their end after the test that started them.
export SORVANE_WINEPREFIX="$build/wine"
prefixes+=("$SORVANE_WINEPREFIX")
bash "$here/wine.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
WINEPREFIX="$SORVANE_WINEPREFIX" "$wineserver" -w
WINEPREFIX="$SORVANE_WINEPREFIX" "$wineserver" -p
bash "$here/wine.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
WINEPREFIX="$SORVANE_WINEPREFIX" bash "$here/prefix-fonts.sh"

# Wine makes no symbolic link or junction from a Windows program, but shows
# a Unix link to a folder as a reparse point: one is planted for the file
# replacement's test (base/file_replacement_windows_test.cc).
reparse_point="$SORVANE_WINEPREFIX/drive_c/sorvane-test-reparse-point"
mkdir -p "$SORVANE_WINEPREFIX/drive_c/sorvane-test-linked"
ln -sfn "$SORVANE_WINEPREFIX/drive_c/sorvane-test-linked" "$reparse_point"
export SORVANE_TEST_REPARSE_POINT='C:\sorvane-test-reparse-point'
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

declare -A result seconds
run_part() {  # NAME COMMAND...: runs one part, keeping its status and time
  local name="$1" begun=$SECONDS status=0
  shift
  say "$name"
  "$@" || status=$?
  result[$name]=$status
  seconds[$name]=$((SECONDS - begun))
}

unit_tests() {
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout "$timeout")
}
run_part "test programs under wine (ctest)" unit_tests

e2e_prefix="$build/wine-end-to-end"
prefixes+=("$e2e_prefix")
run_part "end to end: SORVANE.EXE installed and searching under wine" \
  bash "$here/end-to-end.sh" "$build" "$linux_build" "$e2e_prefix"
run_part "sorvane-query.exe against the Linux sorvane-query" \
  bash "$here/compare-queries.sh" "$build" "$linux_build"

echo
say "summary"
passed=0 failed=0
for name in "test programs under wine (ctest)" \
    "end to end: SORVANE.EXE installed and searching under wine" \
    "sorvane-query.exe against the Linux sorvane-query"; do
  if [ "${result[$name]}" -eq 0 ]; then
    verdict=passed passed=$((passed + 1))
  else
    verdict="FAILED (${result[$name]})" failed=$((failed + 1))
  fi
  printf '  %-62s %-12s %4d s\n' "$name" "$verdict" "${seconds[$name]}"
done
say "$((SECONDS - started)) s in all"
# The closing line: the parts passed and failed.
echo "test-windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
