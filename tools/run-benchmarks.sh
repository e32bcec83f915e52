#!/usr/bin/env bash
# Runs every benchmark of bench/ that the build produced.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b"
done
