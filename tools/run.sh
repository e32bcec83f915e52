#!/usr/bin/env bash
# `make run`: starts the host stand-in on the sample library, with the user's
# own settings, as a newcomer would use the tool.
#
# The first time (or after a new version), the tool is not yet in the host:
# it is started once on its own, as a user would, so that it installs itself
# into the host's tool folder and tool bar; its message box says so. After
# OK the host opens, with the "Recherche avancée" button.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
bin=$build/bin
host=$build/host
library=$build/sample

for program in talvena-host sorvane; do
  if [ ! -x "$bin/$program" ]; then
    echo "run: $bin/$program is not built (run 'make build' and look for errors)." >&2
    exit 1
  fi
done
if [ ! -f "$library/talvena.dat" ]; then
  echo "run: the sample library $library/talvena.dat is not built." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi

# The host's folder (master.ini, outils/) and the BASE settings that tell
# the tool where the host and the library are.
"$bin/talvena-host" --prepare --host-folder "$host" --library "$library"

settings=${XDG_CONFIG_HOME:-$HOME/.config}/TALVENA.ini
# The value of [section] key in the settings file, empty when absent.
setting() {
  [ -f "$settings" ] || return 0
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$settings"
}
version=$(sed -n 's/^project(Sorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

if [ "$(setting METASEARCH VERSION)" != "$version" ]; then
  echo "First run of Recherche avancée $version: it installs itself into the host."
  "$bin/sorvane" || true
fi
# A tool rebuilt under the same version number does not install itself
# again; put the fresh build in the host's tool folder.
if [ ! -x "$host/outils/sorvane" ] || [ "$bin/sorvane" -nt "$host/outils/sorvane" ]; then
  cp "$bin/sorvane" "$host/outils/sorvane"
fi

exec "$bin/talvena-host" --host-folder "$host" --library "$library"
