#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libsqlite3-dev sqlite3 libxxhash-dev libzstd-dev
  mdbtools-dev libglib2.0-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  wfrench
  xvfb xdotool x11-utils
  fonts-dejavu-core
  clang libclang-rt-14-dev llvm
  clang-format-14
)

# `install-packages.sh windows`: also what the Windows cross-build and its
# tests under wine need (imagemagick: the screenshots of the end-to-end run).
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 ninja-build dpkg-dev
    autoconf automake libtool bison flex tcl
    imagemagick
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
