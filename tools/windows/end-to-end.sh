#!/usr/bin/env bash
# SORVANE.EXE end to end under wine, as a Windows user meets it, in a wine
# prefix of its own (made anew) and the X server of $DISPLAY:
#   - a host folder C:\Talvena\ with its master.ini (tool slots 1 and 2
#     taken), OUTILS\ and the library talvena.dat (the sample library of the
#     Linux build), ACCESS\talvena.dat (an Access 2000 fixture), and the
#     host's BASE settings written into the registry with `reg add`;
#   - first start of SORVANE.EXE, copied alone into a folder outside the
#     host: the installation message (docs/windows/installation.png), then
#     TOOLS\COMMANDE3 and METASEARCH\VERSION in the registry and the program
#     file in OUTILS\, which imports only DLLs of the system;
#   - second start, from OUTILS\ with the host's parameter SELECT: a criteria
#     line typed on the keyboard, Enter; select.tmp in the wine user's Temp
#     folder holds the bytes the Linux sorvane-query writes for that line
#     (docs/windows/search-window.png shows the window before Enter);
#   - the same on the Access library.
#   end-to-end.sh BUILD_FOLDER LINUX_BUILD_FOLDER PREFIX_FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath -m "$1")"
linux_build="$(realpath -m "$2")"
export WINEPREFIX="$(realpath -m "$3")"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
version=$(sed -n 's/^project(Sorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
settings_key='HKCU\Software\VB and VBA Program Settings\TALVENA'
work="$build/end-to-end"
failures=0

say() { echo "  end-to-end: $*"; }
fail() { echo "  end-to-end: FAILED: $*" >&2; failures=$((failures + 1)); }
[ -n "${DISPLAY:-}" ] || { fail "no X display (DISPLAY)"; exit 1; }

rm -rf "$WINEPREFIX" "$work"
mkdir -p "$WINEPREFIX" "$work"
"$wine" wineboot -i >/dev/null 2>&1 || true
"$wineserver" -w || true
# Wine draws the windows' frames and titles itself: the X server here has
# no window manager, and the screenshots show what Windows would.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
bash "$here/prefix-fonts.sh"

drive_c="$WINEPREFIX/drive_c"
host="$drive_c/Talvena"
mkdir -p "$host/OUTILS" "$host/ACCESS"
# master.ini as the host ships it, Windows-1252, CR LF: slots 1 and 2 taken.
printf '%s\r\n' '[TALVENA]' 'TITRE=Talvena' '' '[TOOLS]' \
  'COMMANDE1=calcul.exe' 'CHEMIN1=outils\' 'PARAM1=' $'INFO-BULLE1=Calcul des int\xe9r\xeats l\xe9gaux' \
  'COMMANDE2=agenda.exe' 'CHEMIN2=outils\' 'PARAM2=' $'INFO-BULLE2=Agenda des d\xe9lais' \
  'NOMBRE=2' >"$host/master.ini"
cp "$linux_build/sample/talvena.dat" "$host/talvena.dat"
access_fixture="$root/tests/fixtures/access/tiny.mdb"
cp "$access_fixture" "$host/ACCESS/talvena.dat"

reg_set() {  # SECTION NAME VALUE
  "$wine" reg add "$settings_key\\$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null
}
# The value of NAME in SECTION, as `reg query` shows it; empty when absent.
reg_get() {
  "$wine" reg query "$settings_key\\$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 == "REG_SZ" { sub(/^[ \t]*[^ \t]+[ \t]+REG_SZ[ \t]+/, ""); print }'
}
reg_set BASE APPLICATION 'C:\Talvena\'
reg_set BASE CHEMIN 'C:\Talvena\'

# The id of the first visible window whose name matches $1, waited for.
window_of() {
  local id=""
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# Waits for the wine process $1 to end (at most $2 seconds); its status.
wait_for_end() {
  local pid="$1" limit="$2"
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  local status=0
  wait "$pid" || status=$?
  return "$status"
}
# A screenshot of window $1 into docs/windows/$2: a folder of its own, since
# every picture right in docs/ is one that window_screenshot draws.
screenshot() {
  sleep 1  # the window's first painting
  if import -window "$1" "$work/$2" 2>/dev/null; then
    mkdir -p "$root/docs/windows"
    cp "$work/$2" "$root/docs/windows/$2"
    say "screenshot docs/windows/$2"
  else
    fail "no screenshot $2"
  fi
}

# First start: the program downloaded alone into a folder of its own.
mkdir -p "$drive_c/Telechargements"
cp "$build/bin/SORVANE.EXE" "$drive_c/Telechargements/SORVANE.EXE"
say "first start of C:\\Telechargements\\SORVANE.EXE"
(cd "$drive_c/Telechargements" && exec "$wine" 'C:\Telechargements\SORVANE.EXE' \
  >"$work/first.out" 2>&1) &
first=$!
message=$(window_of "Installation")
if [ -z "$message" ]; then
  fail "no installation message (the program wrote: $(head -c 600 "$work/first.out"))"
  kill "$first" 2>/dev/null || true
else
  screenshot "$message" installation.png
  xdotool windowfocus --sync "$message" key Return 2>/dev/null ||
    xdotool key Return
fi
status=0
wait_for_end "$first" 60 || status=$?
[ "$status" -eq 0 ] || fail "the first start ended with status $status"

command3=$(reg_get TOOLS COMMANDE3)
[ "$command3" = "sorvane.exe" ] || fail "TOOLS\\COMMANDE3 is '$command3', not sorvane.exe"
installed=$(reg_get METASEARCH VERSION)
[ "$installed" = "$version" ] || fail "METASEARCH\\VERSION is '$installed', not $version"
tool=$(find "$host/OUTILS" -maxdepth 1 -iname sorvane.exe | head -1)
if [ -z "$tool" ]; then
  fail "no sorvane.exe in C:\\Talvena\\OUTILS"
else
  cmp -s "$tool" "$build/bin/SORVANE.EXE" || fail "OUTILS\\sorvane.exe differs from SORVANE.EXE"
  others=$(find "$host/OUTILS" -mindepth 1 -not -iname sorvane.exe | wc -l)
  [ "$others" -eq 0 ] || fail "OUTILS\\ holds more than the program"
fi
say "registry: TOOLS\\COMMANDE3=$command3, METASEARCH\\VERSION=$installed"

# Every DLL the program imports is one the system has: nothing needs to lie
# beside it in OUTILS\.
imports=$(x86_64-w64-mingw32-objdump -p "$build/bin/SORVANE.EXE" | sed -n 's/^\s*DLL Name: //p')
for dll in $imports; do
  case "$dll" in api-ms-win-*) continue ;; esac
  if [ -z "$(find "$drive_c/windows/system32" -maxdepth 1 -iname "$dll" | head -1)" ]; then
    fail "SORVANE.EXE imports $dll, which is not a system DLL"
  fi
done
say "imports: $(echo $imports)"

temp_folder=$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -type d -name Temp -not -path '*/Public/*' | head -1)
[ -n "$temp_folder" ] || fail "no Temp folder of the wine user"

# Second start, from OUTILS\ as the host starts it: LINE typed, Enter; the
# answers compared with the Linux sorvane-query's on LIBRARY. SHOT, when
# given, is the screenshot of the window before Enter.
search_from_outils() {  # LIBRARY LINE [SHOT]
  local library="$1" line="$2" shot="${3:-}" window pid status=0
  rm -f "$temp_folder/select.tmp"
  say "start of C:\\Talvena\\OUTILS\\sorvane.exe SELECT; typed: $line"
  (cd "$host/OUTILS" && exec "$wine" 'C:\Talvena\OUTILS\sorvane.exe' SELECT \
    >"$work/search.out" 2>&1) &
  pid=$!
  window=$(window_of "Recherche")
  if [ -z "$window" ]; then
    fail "no search window (the program wrote: $(head -c 600 "$work/search.out"))"
    kill "$pid" 2>/dev/null || true
    return
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 40 "$line"
  [ -n "$shot" ] && screenshot "$window" "$shot"
  xdotool key Return
  wait_for_end "$pid" 120 || status=$?
  [ "$status" -eq 0 ] || fail "the search ended with status $status"
  if [ ! -f "$temp_folder/select.tmp" ]; then
    fail "no select.tmp in the wine user's Temp folder"
    return
  fi
  "$linux_build/bin/sorvane-query" --output "$work/linux-select.tmp" "$library" "$line" ||
    fail "the Linux sorvane-query failed on: $line"
  if cmp -s "$temp_folder/select.tmp" "$work/linux-select.tmp"; then
    say "select.tmp: the same $(wc -c <"$work/linux-select.tmp") bytes as on Linux"
  else
    fail "select.tmp differs from the Linux answers for: $line"
    diff <(od -c "$temp_folder/select.tmp") <(od -c "$work/linux-select.tmp") | head -10 >&2 || true
  fi
}
search_from_outils "$linux_build/sample/talvena.dat" 'garantie vice*' search-window.png
reg_set BASE CHEMIN 'C:\Talvena\ACCESS\'
search_from_outils "$access_fixture" 'chien -chat'

"$wineserver" -k 2>/dev/null || true
if [ "$failures" -gt 0 ]; then
  say "$failures failure(s)"
  exit 1
fi
say "passed"
