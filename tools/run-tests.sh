#!/usr/bin/env bash
# Runs every test of a build through ctest, and runs once more only the
# failed tests that carry the label x_display: those drive the real programs
# in an X server of their own (tests/support/x_display.h), which now and then
# loses a window to the server (see the note in tools/test-sanitize.sh). A
# failure of any other test fails the run at once; so does an x_display test
# that fails again. Each rerun is listed at the end of the output.
#   tools/run-tests.sh BUILD JOBS TIMEOUT
# The first run's log is kept as Testing/Temporary/LastTest.first.log when
# there is a rerun (LastTest.log is then the rerun's).
set -euo pipefail
build=$1
jobs=$2
timeout=$3
label=x_display
cd "$build"

status=0
ctest --output-on-failure -j "$jobs" --timeout "$timeout" || status=$?
if [ $status -eq 0 ]; then
  echo "run-tests: every test passed on its first run, none was run again"
  exit 0
fi

failed_log=Testing/Temporary/LastTestsFailed.log
if [ ! -s "$failed_log" ]; then
  echo "run-tests: ctest failed ($status) and named no failed test" >&2
  exit $status
fi
# "N:name" lines, and the names of the labelled tests ("  Test #N: name").
mapfile -t failed < <(sed 's/^[0-9]*://' "$failed_log")
mapfile -t labelled < <(ctest -N -L "^$label\$" | sed -n 's/^ *Test *#[0-9]*: //p')
not_labelled=()
for name in "${failed[@]}"; do
  printf '%s\n' "${labelled[@]}" | grep -qxF -- "$name" || not_labelled+=("$name")
done
if [ ${#not_labelled[@]} -gt 0 ]; then
  echo "run-tests: failed without the label $label, not run again (${#not_labelled[@]}):"
  printf '  %s\n' "${not_labelled[@]}"
  exit $status
fi

cp Testing/Temporary/LastTest.log Testing/Temporary/LastTest.first.log
echo "run-tests: failed with the label $label, run once more (${#failed[@]}):"
printf '  %s\n' "${failed[@]}"
status=0
ctest --output-on-failure -j "$jobs" --timeout "$timeout" --rerun-failed || status=$?
echo
echo "run-tests: reruns of tests with the label $label that failed once (${#failed[@]}):"
for name in "${failed[@]}"; do
  if [ $status -ne 0 ] && [ -s "$failed_log" ] && sed 's/^[0-9]*://' "$failed_log" | grep -qxF -- "$name"; then
    echo "  $name: failed again"
  else
    echo "  $name: passed on its second run"
  fi
done
exit $status
