#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang in their own build folder
# and runs each for SECONDS, starting from its checked-in seeds. The inputs
# it finds go to BUILD/corpus, never into the seeds. Exits non-zero when a
# target crashes, reports a sanitizer error or a wrong result; prints the
# executions of each target.
#
# libmdb trusts the structure of the files it reads and crashes on some
# damaged ones; the program reads Access files in a child process for that
# reason, but the Access target reads them in-process. A crash of that target
# whose innermost frame of ours or libmdb's is libmdb's is counted, its input
# kept, and the target started again for the time left (20 times at most);
# any other crash fails.
#   tools/run-fuzz.sh [BUILD [SECONDS]]     (defaults: build-fuzz, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}

if ! command -v clang++ >/dev/null; then
  echo "clang++ absent: the fuzz targets are not built (tools/install-packages.sh installs it)"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DSORVANE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Whether the crash reported in log $1 happened inside libmdb: the first
# stack frame in libmdb or in the project's code (namespace sorvane) is
# libmdb's.
crashed_in_libmdb() {
  local first
  first=$(grep -E '^ +#[0-9]+ ' "$1" | grep -m1 -E 'libmdb\.so|sorvane::' || true)
  [[ $first == *libmdb.so* ]]
}

failed=()
summary=()
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  seeds=tests/fuzz/corpus/$name
  found=$build/corpus/$name
  artifacts=$build/artifacts/$name/
  mkdir -p "$found" "$artifacts"
  echo "== $name: ${seconds} s"
  end=$((SECONDS + seconds))
  runs=0 libmdb_crashes=0 result=ok part=0
  while :; do
    left=$((end - SECONDS))
    [ "$left" -gt 0 ] || break
    part=$((part + 1))
    log=$build/artifacts/$name.$part.log
    status=0
    "$target" -max_total_time="$left" -print_final_stats=1 -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" "$found" "$seeds" >"$log" 2>&1 || status=$?
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    runs=$((runs + ${n:-0}))
    [ "$status" -eq 0 ] && break
    if [[ $name == access_* ]] && crashed_in_libmdb "$log"; then
      libmdb_crashes=$((libmdb_crashes + 1))
      [ "$libmdb_crashes" -lt 20 ] && continue
      break  # a seed that crashes libmdb at once would only crash it again
    fi
    result=FAILED
    failed+=("$name")
    grep -E -A 30 "^==[0-9]+==ERROR|runtime error|^(the|no) [a-z ]+:" "$log" | head -60 || true
    echo "(log: $log; input kept in $artifacts)"
    break
  done
  line="$name: $runs executions, $result"
  [ "$libmdb_crashes" -gt 0 ] && line+=" ($libmdb_crashes crashes inside libmdb, inputs in $artifacts)"
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
