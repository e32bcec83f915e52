#!/usr/bin/env bash
# `make run`: builds the programs it runs, then starts the host stand-in on the sample library
# with the tool in its tool bar, as a newcomer would use it.
#
# The run keeps a world of its own under build/run/: the settings
# (config/TALVENA.ini) and the host's folder (host/). Nothing run before, by
# hand or by another program, changes what it shows. When that world is not
# the finished installation of this version (the first time, after a new
# version, after anything touched it), it is made anew: the tool is started
# once on its own, installs itself into the host's tool folder and slot 3 of
# its tool bar, and says so; after OK the host opens.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
jobs=${2:-$(nproc)}
bin=$build/bin
library=$build/sample
world=$build/run
host=$world/host
config=$world/config
settings=$config/TALVENA.ini
version=$(sed -n 's/^project(Sorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

say() { echo "run: $*"; }

mkdir -p "$world"
log=$world/build.log
say "building into ${build#"$root"/}/ (log: ${log#"$root"/})"
# Only what the run starts: the tool, the host, the sample library and its
# builder, and sorvane-query for the README's commands; the tests and the
# benchmarks are left to `make test` and `make bench`.
targets=(sorvane talvena-host sorvane-build-library sample_library sorvane_query)
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$jobs" --target "${targets[@]}" -- --no-print-directory; } >"$log" 2>&1; then
  grep -E 'error|Error' "$log" | head -20 >&2 || true
  say "the build failed; the whole output is in ${log#"$root"/}." >&2
  exit 1
fi
if [ ! -f "$library/talvena.dat" ]; then
  say "the sample library $library/talvena.dat is not built." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  say "no display; start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi

# Both programs find the settings through XDG_CONFIG_HOME: the host writes
# BASE there, the tool its installation and history.
export XDG_CONFIG_HOME=$config

# The value of [section] key in the settings file, empty when absent.
setting() {
  [ -f "$settings" ] || return 0
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$settings"
}
installed() {
  [ "$(setting METASEARCH VERSION)" = "$version" ] &&
    [ "$(setting TOOLS COMMANDE3)" = "sorvane.exe" ] &&
    [ -x "$host/outils/sorvane" ] &&
    cmp -s "$host/master.ini" "$world/master.ini.shipped"
}

if ! installed; then
  rm -rf "$host" "$config"
  mkdir -p "$config"
  "$bin/talvena-host" --prepare --host-folder "$host" --library "$library"
  cp "$host/master.ini" "$world/master.ini.shipped"
  say "first run of Recherche avancée $version: it installs itself into the host (${host#"$root"/}/)."
  "$bin/sorvane" || true
  if ! installed; then
    say "the installation did not finish; the host opens without the tool." >&2
  fi
else
  "$bin/talvena-host" --prepare --host-folder "$host" --library "$library"
  # A tool rebuilt under the same version number does not install itself
  # again; the fresh build goes into the host's tool folder.
  if [ "$bin/sorvane" -nt "$host/outils/sorvane" ]; then
    cp "$bin/sorvane" "$host/outils/sorvane"
  fi
fi

say "settings in ${settings#"$root"/}; the host stand-in opens."
exec "$bin/talvena-host" --host-folder "$host" --library "$library"
