#!/usr/bin/env bash
# Starts the program for `make run`.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/sorvane" ]; then exec "$build/bin/sorvane"; fi
echo "Nothing to run yet: the search window is not built."
