#!/usr/bin/env bash
# Builds the project with the address and undefined behaviour sanitizers in
# its own folder and runs the whole test suite there. The address
# sanitizer's reports, from the tests and from the programs and child
# processes they start, are written to <build>/sanitizer-logs; the undefined
# behaviour sanitizer's are found in the tests' output. Every report is
# printed and fails the run, except a crash in a library the project
# contains on purpose (tests/sanitize/contained_crashes.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-sanitize}")
jobs=${2:-$(nproc)}
logs=$build/sanitizer-logs
suppressions=$root/tests/sanitize

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan:log_exe_name=1:suppressions=$suppressions/ubsan.supp"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"

rm -rf "$logs"
mkdir -p "$logs"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

output=$build/Testing/Temporary/LastTest.log
first_output=$build/Testing/Temporary/LastTest.first.log
rm -f "$output" "$first_output"
status=0
# A failed test of the label x_display runs once more and fails the run only
# if it fails again: a program started in a test's own X server, about one
# start in a few hundred under the sanitizers, never shows its window, and
# the cause has not been found (the failure prints what the programs wrote).
# Any other failed test fails the run at once (tools/run-tests.sh).
bash "$root/tools/run-tests.sh" "$build" "$jobs" 1200 || status=$?

# A crash (not any other report) whose first frame, "#0", lies in a library
# of contained_crashes.txt.
contained() {
  local frame
  grep -q -E 'AddressSanitizer: (SEGV|BUS)' "$1" || return 1
  frame=$(grep -m1 -E '^ *#0 ' "$1" || true)
  [ -n "$frame" ] || return 1
  while read -r library; do
    case $library in '' | '#'*) continue ;; esac
    [[ $frame == *"$library"* ]] && return 0
  done <"$suppressions/contained_crashes.txt"
  return 1
}

failures=0
held=0

# The undefined behaviour sanitizer beside the address sanitizer writes to
# stderr whatever its log path: its reports are found in the tests' output,
# which holds the stderr of the forked children as well.
# (Both runs' output when a test ran again.)
for log in "$first_output" "$output"; do
  if [ -f "$log" ] && grep -q 'runtime error:' "$log"; then
    echo "=== undefined behaviour reported in the output of:"
    awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
         /runtime error:/ { print "  " test ": " $0 }' "$log"
    failures=$((failures + $(grep -c 'runtime error:' "$log")))
  fi
done
for r in "$logs"/*; do
  [ -e "$r" ] || continue
  if contained "$r"; then
    echo "=== contained crash $r: $(grep -m1 -E '^ *#0 ' "$r" | sed 's/^ *//')"
    held=$((held + 1))
  else
    echo "=== sanitizer report $r"
    cat "$r"
    failures=$((failures + 1))
  fi
done
echo "sanitizer reports: $failures; contained crashes: $held (logs in $logs)"
[ $failures -eq 0 ] || status=1
exit $status
