#!/usr/bin/env bash
# Runs every benchmark of bench/ that the build produced; the comparison
# with FTS5 runs at 50,000 articles and again at 200,000. Its whole-process
# side is bench/whole_process_vs_fts5.sh, run on its own.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && [ -f "$b" ] && "$b"
done
"$build"/bench/search_vs_fts5_bench --articles=200000
