#!/usr/bin/env bash
# Runs a Windows program under wine, in the project's own wine prefix
# ($SORVANE_WINEPREFIX, by default build-windows/wine beside this script's
# repository), made on first use. Quiet: wine's own diagnostics are off.
# Used by CMake as the cross-compiling emulator and by the Windows tests.
#   wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="${SORVANE_WINEPREFIX:-$(cd "$here/../.." && pwd)/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver64 -w || true
fi
exec "$wine" "$@"
