#!/usr/bin/env bash
# Runs every benchmark of bench/ that the build produced; the comparison
# with FTS5 runs at 50,000 articles and again at 200,000.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b"
done
"$build"/bench/search_vs_fts5_bench --articles=200000
