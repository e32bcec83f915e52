#!/usr/bin/env bash
# The includes the include roots cannot refuse (cmake/Layers.cmake):
#   - a project include that climbs with "..": "../database/x.h" or
#     "engine/../database/x.h" reaches a layer through the root of another;
#   - a Qt Gui or Widgets header below window/ (base, text, engine, explain,
#     database and their tests): Qt Core's include directory is the root of
#     every Qt module, so <QtWidgets/QWidget> compiles there.
# Lists each offending line as file:line and fails when there is one.
#   tools/include-check.sh [QT_HEADERS_DIR]
# QT_HEADERS_DIR holds QtGui/ and QtWidgets/, whose file names are the
# headers refused; by default Qt's own (qtpaths6), else Debian's.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_headers=${1:-}
if [ -z "$qt_headers" ]; then
  qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null ||
    echo /usr/include/x86_64-linux-gnu/qt6)
fi
if [ ! -d "$qt_headers/QtGui" ] || [ ! -d "$qt_headers/QtWidgets" ]; then
  echo "include-check: no QtGui/ and QtWidgets/ in $qt_headers" >&2
  exit 2
fi

# The layers below the window, and their tests.
below_window='^(tests/)?(base|text|engine|explain|database)/'

# The sources as they stand: tracked or new, not those deleted.
mapfile -d "" listed < <(git ls-files -z --cached --others --exclude-standard -- "*.cc" "*.h")
files=()
for f in "${listed[@]}"; do
  [ -f "$f" ] && files+=("$f")
done
found=()

# Quoted includes with a ".." path component.
while IFS= read -r line; do
  found+=("$line: \"..\" in a project include")
done < <(printf '%s\0' "${files[@]}" |
  xargs -0 grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\.(/[^"]*)?"' ||
  true)

# Qt Gui and Widgets headers, by module path or by the names of the
# modules' header files (<QWidget>, <QPainter>, <qwidget.h>...).
gui_names=$(cd "$qt_headers" && find QtGui QtWidgets -maxdepth 1 -type f -printf '%f\n' |
  sort -u | sed 's/[.]/\\./g' | paste -sd '|')
gui_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*<((QtGui|QtWidgets)(/[^>]*)?|($gui_names))>"
below=()
for f in "${files[@]}"; do
  [[ $f =~ $below_window ]] && below+=("$f")
done
while IFS= read -r line; do
  found+=("$line: a Qt Gui or Widgets header below window/")
done < <([ ${#below[@]} -eq 0 ] || printf '%s\0' "${below[@]}" |
  xargs -0 grep -H -n -E "$gui_include" || true)

if [ ${#found[@]} -eq 0 ]; then
  echo "include-check: the includes of the ${#files[@]} sources keep to their layers"
  exit 0
fi
echo "include-check: ${#found[@]} includes reach past their layer:"
printf '  %s\n' "${found[@]}"
exit 1
