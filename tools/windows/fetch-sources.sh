#!/usr/bin/env bash
# Fetches the Debian source packages of the Windows build's dependencies
# into "$1/sources", through an apt configuration of the project's own: its
# own sources list, lists and cache below "$1/apt". The system's apt lists
# and configuration are never read or changed. A package fetched already is
# not fetched again.
#   fetch-sources.sh CACHE_FOLDER PACKAGE[=VERSION][@SUITE]...
set -euo pipefail

cache="$1"; shift
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/sources"

cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
LIST

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
)
# apt's download user cannot enter a cache folder in root's home.
if [ "$(id -u)" -eq 0 ]; then apt_options+=(-o "APT::Sandbox::User=root"); fi

# The lists are read once a day at most.
stamp="$apt_dir/lists/.updated"
if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ]; then
  apt-get "${apt_options[@]}" update -qq
  touch "$stamp"
fi

cd "$cache/sources"
for spec in "$@"; do
  name="${spec%%[=@]*}"
  suite="bookworm"
  if [[ "$spec" == *@* ]]; then suite="${spec##*@}"; spec="${spec%@*}"; fi
  version=""
  if [[ "$spec" == *=* ]]; then version="${spec#*=}"; fi
  # The .dsc names the tarballs; once it is here with them, nothing is fetched.
  if [ -n "$version" ] && ls "${name}_${version#*:}".dsc >/dev/null 2>&1; then continue; fi
  request="$name"
  [ -n "$version" ] && request="$name=$version"
  [ -z "$version" ] && request="$name/$suite"
  apt-get "${apt_options[@]}" source --download-only -qq "$request"
done
