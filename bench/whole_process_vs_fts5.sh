#!/usr/bin/env bash
# The comparison with FTS5 as whole processes: sorvane-query against
# fts5_query (a plain C program over SQLite) on the classes of
# search_vs_fts5_bench, each pair timed in turn by whole_process_timer.
#   bench/whole_process_vs_fts5.sh [BUILD [FOLDER [ARTICLES ...]]]
# BUILD: the build folder (build); FOLDER: where the libraries, their
# working stores and the FTS5 index files are made once and kept
# (${TMPDIR:-/tmp}/sorvane-whole-process); ARTICLES: the library sizes
# (50000 200000). RUNS (15) sets the counted runs of each command;
# SORVANE_QUERY another sorvane-query to time (an older build, say).
# Prints one row per class: the median wall time of each program with its
# minimum and maximum, the medians of the pairs' ratios (wall and CPU), and
# the answers each wrote.
set -euo pipefail
build=$(realpath "${1:-build}")
folder=${2:-${TMPDIR:-/tmp}/sorvane-whole-process}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50000 200000)
runs=${RUNS:-15}
query=${SORVANE_QUERY:-$build/bin/sorvane-query}
fts5=$build/bench/fts5_query
timer=$build/bench/whole_process_timer

# The answers of a result file: its lines after the two of the terms.
answers() { echo $(($(wc -l <"$1") - 2)); }

for size in "${sizes[@]}"; do
  dir=$folder/$size
  if [ ! -f "$dir/classes.tsv" ]; then
    echo "making the library of $size articles and its FTS5 index in $dir" >&2
    mkdir -p "$dir"
    "$build/bench/search_vs_fts5_bench" --articles="$size" --whole-process-files="$dir" >&2
  fi
  # The working store, in a cache folder of each sorvane-query's own (two
  # builds may stamp their stores differently): built by the first run.
  export XDG_CACHE_HOME=$dir/cache-$(realpath "$query" | md5sum | cut -c1-8)
  "$query" --output "$dir/ours.out" "$dir/talvena.dat" zqxwvk >/dev/null

  echo
  echo "$size articles, $runs runs of each; wall ms: median (min-max); ratios: medians of the pairs"
  printf '%-27s %22s %22s %6s %6s %8s %8s\n' class ours fts5 wall cpu "ours n" "fts5 n"
  while IFS=$'\t' read -r name line categories limit fts5_limit sql values; do
    ours=("$query" --categories "$categories" --limit "$limit" --output "$dir/ours.out" --
          "$dir/talvena.dat" "$line")
    IFS=$'\t' read -r -a binds <<<"$values"
    theirs=("$fts5" "$dir/fts5.db" "$dir/fts5.out" "$fts5_limit" "$sql" "${binds[@]}")
    "${ours[@]}"
    "${theirs[@]}" >/dev/null
    "$timer" -n "$runs" "${ours[@]}" --vs "${theirs[@]}" | awk -v name="$name" \
      -v ours_n="$(answers "$dir/ours.out")" -v fts5_n="$(answers "$dir/fts5.out")" '
      $1 == "A" && $2 == "wall" { a = sprintf("%.2f (%.2f-%.2f)", $4, $3, $5) }
      $1 == "B" && $2 == "wall" { b = sprintf("%.2f (%.2f-%.2f)", $4, $3, $5) }
      $1 == "A/B" { wall = $3; cpu = $5 }
      END { printf "%-27s %22s %22s %6.2f %6.2f %8d %8d\n", name, a, b, wall, cpu, ours_n, fts5_n }'
  done <"$dir/classes.tsv"
done
