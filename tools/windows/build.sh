#!/usr/bin/env bash
# `make windows`: the Windows programs, cross-built on Debian 12 with
# MinGW-w64 into BUILD_FOLDER/bin (SORVANE.EXE, sorvane-query.exe,
# sorvane-build-library.exe, talvena-host.exe) and the test programs.
#   build.sh BUILD_FOLDER LINUX_BUILD_FOLDER JOBS
# The dependencies are built once into $SORVANE_WINDOWS_CACHE (by default
# ~/.cache/sorvane-windows), outside the repository.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$1"; linux_build="$2"; jobs="$3"
cache="${SORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sorvane-windows}"

bash "$root/tools/install-packages.sh" windows
prefixes=$(bash "$here/build-deps.sh" "$cache" "$jobs" | tail -1)

# The pictures are rendered by a program of the build machine.
cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j "$jobs" --target sorvane-render-pictures

pkg_dirs=""
IFS=';' read -ra list <<<"$prefixes"
for p in "${list[@]}"; do pkg_dirs="$pkg_dirs${pkg_dirs:+:}$p/lib/pkgconfig"; done

export SORVANE_WINDOWS_PREFIXES="$prefixes"
# CMake keeps what it found of the dependencies: when they were built
# anew elsewhere, the build folder is configured from scratch.
mkdir -p "$build"
if [ "$(cat "$build/.dependencies" 2>/dev/null)" != "$prefixes" ]; then
  rm -f "$build/CMakeCache.txt"
  echo "$prefixes" >"$build/.dependencies"
fi
PKG_CONFIG_LIBDIR="$pkg_dirs" PKG_CONFIG_SYSROOT_DIR="" cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefixes" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine.sh" \
  -DSORVANE_PICTURE_RENDERER="$(cd "$linux_build" && pwd)/bin/sorvane-render-pictures" >/dev/null
PKG_CONFIG_LIBDIR="$pkg_dirs" cmake --build "$build" -j "$jobs"
