#!/usr/bin/env bash
# Builds the Windows build's dependencies from Debian's source packages, with
# MinGW-w64, as static libraries: each into a folder of its own below
# "$CACHE/prefix/", named by the package and its version, so that a later run
# finds it built and a new version builds beside it. Nothing goes into the
# repository. Prints the prefixes, ';'-separated, on its last line.
#   build-deps.sh CACHE_FOLDER JOBS
set -euo pipefail

cache="$1"
jobs="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
toolchain="$root/cmake/MinGW-w64.cmake"
sources="$cache/sources"
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix

# One build of the cache at a time: a second `make windows` waits here
# instead of building into the same folders.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "Windows: another build of the dependencies is under way in $cache; waiting for it" >&2
  flock 9
fi

bash "$here/fetch-sources.sh" "$cache" qt6-base sqlite3 libzstd xxhash googletest mdbtools@trixie

# The version of a fetched source package, from its .dsc.
version_of() {
  local dsc
  dsc=$(ls "$sources/$1"_*.dsc | sort -V | tail -1)
  sed -n 's/^Version: //p' "$dsc" | head -1
}

# Unpacks package $1 (Debian's patches applied) into a fresh folder $2.
unpack() {
  rm -rf "$2"
  local dsc
  dsc=$(ls "$sources/$1"_*.dsc | sort -V | tail -1)
  dpkg-source --no-check -x "$dsc" "$2" >/dev/null
}

log_of() { echo "$cache/logs/$1.log"; }
mkdir -p "$cache/prefix" "$cache/work" "$cache/logs"
prefixes=()

# build NAME FUNCTION: runs FUNCTION SOURCE_FOLDER PREFIX once per version.
build() {
  local name="$1" step="$2" version prefix work
  version=$(version_of "$name")
  # Named by the version and by how it is built: a change of the options
  # builds it again beside the old one.
  local recipe
  recipe=$(declare -f "$step" | sha1sum | cut -c1-8)
  prefix="$cache/prefix/$name-$version-$recipe"
  prefixes+=("$prefix")
  [ -f "$prefix/.built" ] && return 0
  work="$cache/work/$name"
  echo "Windows: building $name $version (log: $(log_of "$name"))" >&2
  local started=$SECONDS
  rm -rf "$prefix"
  unpack "$name" "$work"
  # A bash of its own, so that any failing command of the step stops it
  # (errexit does not act inside the condition of an if).
  if ! bash -euo pipefail -c 'cd "$1" && "$3" "$1" "$2"' step "$work" "$prefix" "$step" \
      >"$(log_of "$name")" 2>&1; then
    echo "Windows: $name failed; the end of its log:" >&2
    tail -30 "$(log_of "$name")" >&2
    exit 1
  fi
  touch "$prefix/.built"
  rm -rf "$work"
  echo "Windows: $name built in $((SECONDS - started)) s" >&2
}

cmake_static() {  # SOURCE BUILD PREFIX [options...]
  local src="$1" bld="$2" prefix="$3"; shift 3
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$bld" -j "$jobs"
  cmake --install "$bld"
}

build_zstd() {
  cmake_static "$1/build/cmake" "$1/_build" "$2" -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
    -DZSTD_MULTITHREAD_SUPPORT=OFF
}

build_xxhash() {
  mkdir -p "$2/lib/pkgconfig" "$2/include"
  $CC -O2 -c xxhash.c -o xxhash.o
  $AR rcs "$2/lib/libxxhash.a" xxhash.o
  cp xxhash.h xxh3.h "$2/include/"
  cat >"$2/lib/pkgconfig/libxxhash.pc" <<PC
prefix=$2
Name: libxxhash
Description: extremely fast hash algorithm
Version: $(version_of xxhash)
Libs: -L\${prefix}/lib -lxxhash
Cflags: -I\${prefix}/include
PC
}

# The amalgamation is generated with the build machine's compiler, then
# compiled for Windows with the options of Debian's own libsqlite3 that can
# change what the program sees.
build_sqlite3() {
  mkdir -p _native && (cd _native && CC=gcc ../configure --disable-tcl >/dev/null && make CC=gcc sqlite3.c >/dev/null)
  mkdir -p "$2/lib/pkgconfig" "$2/include"
  $CC -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FILE_FORMAT=4 -DSQLITE_SECURE_DELETE \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_MAX_EXPR_DEPTH=1000 -DSQLITE_DEFAULT_PAGE_SIZE=4096 \
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_MATH_FUNCTIONS \
    -DSQLITE_OMIT_LOOKASIDE -DSQLITE_TEMP_STORE=1 -DSQLITE_USE_URI=1 -DSQLITE_ENABLE_DBSTAT_VTAB \
    -c _native/sqlite3.c -o sqlite3.o
  $AR rcs "$2/lib/libsqlite3.a" sqlite3.o
  cp _native/sqlite3.h _native/sqlite3ext.h "$2/include/"
  cat >"$2/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$2
Name: SQLite
Description: SQL database engine
Version: $(version_of sqlite3)
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
}

build_googletest() {
  cmake_static "$1" "$1/_build" "$2" -Dgtest_disable_pthreads=OFF
}

# libmdb alone, without GLib (mdbtools' own small stand-in) and without
# iconv; MinGW names the C library's locale type _locale_t.
build_mdbtools() {
  autoreconf -i -f
  ./configure --host=$host --disable-glib --disable-iconv --disable-man \
    --enable-static --disable-shared --prefix="$2" CFLAGS="-O2 -Dlocale_t=_locale_t"
  # configure adds -D_spawnv=spawnv on MinGW for mdbtools' programs, which
  # clashes with MinGW's own process.h; the library needs none of it.
  make -C src/libmdb -j "$jobs" CFLAGS="-O2 -Dlocale_t=_locale_t"
  mkdir -p "$2/include" "$2/lib/pkgconfig"
  cp src/libmdb/.libs/libmdb.a "$2/lib/"
  cp include/mdbtools.h "$2/include/"
  [ -f include/mdbfakeglib.h ] && cp include/mdbfakeglib.h "$2/include/"
  cat >"$2/lib/pkgconfig/libmdb.pc" <<PC
prefix=$2
Name: libmdb
Description: Access database reader
Version: $(version_of mdbtools)
Libs: -L\${prefix}/lib -lmdb
Cflags: -I\${prefix}/include
PC
}

# Qt Core, Gui, Widgets and Test, static, with the Windows platform plugin
# and style; the build machine's Qt 6.4 (Debian's) gives moc, rcc and uic.
build_qt6_base() {
  cmake_static "$1" "$1/_build" "$2" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF \
    -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
    -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_pdf=OFF
}

export -f cmake_static version_of build_zstd build_xxhash build_sqlite3 build_googletest \
  build_mdbtools build_qt6_base
export cache jobs toolchain sources host

build qt6-base build_qt6_base
build libzstd build_zstd
build xxhash build_xxhash
build sqlite3 build_sqlite3
build googletest build_googletest
build mdbtools build_mdbtools

(IFS=';'; echo "${prefixes[*]}")
