#!/usr/bin/env bash
# The Windows sorvane-query.exe, under wine, against the Linux sorvane-query,
# on the criteria lines of query-cases.txt beside this script and the same
# libraries (the sample library of the Linux build, SQLite, and the Access
# fixtures): for each line, the same exit status and the same result file,
# byte for byte (or no file on either side). Prints each difference and a
# count; non-zero when anything differs.
#   compare-queries.sh BUILD_FOLDER LINUX_BUILD_FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath -m "$1")"
linux_build="$(realpath -m "$2")"
work="$build/compare-queries"
rm -rf "$work"
mkdir -p "$work/linux-cache" "$work/linux" "$work/windows"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

linux_query="$linux_build/bin/sorvane-query"
windows_query="$build/bin/sorvane-query.exe"
# A file of this side as the Windows program names it (wine's Z: drive).
windows_path() { local p="${1//\//\\}"; echo "Z:$p"; }

library_of() {
  case "$1" in
    sample) echo "$linux_build/sample/talvena.dat" ;;
    *) echo "$root/tests/fixtures/access/$1.mdb" ;;
  esac
}

cases=0
differences=0
while IFS='|' read -r library options line; do
  case "$library" in '#'* | '') continue ;; esac
  library="$(echo "$library" | xargs)"
  line="${line# }"
  read -ra words <<<"$options"
  arguments=()
  for w in "${words[@]}"; do
    if [ "$w" = "''" ]; then arguments+=(""); else arguments+=("$w"); fi
  done
  cases=$((cases + 1))
  path="$(library_of "$library")"
  linux_out="$work/linux/$cases.tmp"
  windows_out="$work/windows/$cases.tmp"
  linux_status=0
  XDG_CACHE_HOME="$work/linux-cache" "$linux_query" "${arguments[@]}" --output "$linux_out" \
    -- "$path" "$line" </dev/null >/dev/null 2>"$work/linux/$cases.err" || linux_status=$?
  windows_status=0
  bash "$here/wine.sh" "$windows_query" "${arguments[@]}" --output "$(windows_path "$windows_out")" \
    -- "$(windows_path "$path")" "$line" </dev/null >/dev/null 2>"$work/windows/$cases.err" ||
    windows_status=$?
  what="$library [${options# }] '$line'"
  reason=""
  if [ "$linux_status" != "$windows_status" ]; then
    reason="status $linux_status on Linux, $windows_status on Windows"
    reason="$reason ($(head -c 300 "$work/windows/$cases.err" | tr '\r\n' '  '))"
  elif [ -f "$linux_out" ] && [ -f "$windows_out" ]; then
    cmp -s "$linux_out" "$windows_out" ||
      reason="result files differ ($(wc -c <"$linux_out") bytes on Linux, $(wc -c <"$windows_out") on Windows)"
  elif [ -f "$linux_out" ] || [ -f "$windows_out" ]; then
    reason="a result file on one side only"
  fi
  if [ -n "$reason" ]; then
    echo "  differs: $what: $reason"
    differences=$((differences + 1))
  fi
done <"$here/query-cases.txt"

echo "  compare-queries: $cases criteria lines, $differences difference(s)"
[ "$differences" -eq 0 ]
