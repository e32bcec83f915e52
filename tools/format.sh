#!/usr/bin/env bash
# The format of the C++ sources, as .clang-format at the root says, with
# Debian's clang-format 14 (another version lays some lines out otherwise).
#   tools/format.sh check   lists every tracked .cc and .h that differs from
#                           its formatted self; fails when there is one
#   tools/format.sh apply   formats every tracked .cc and .h in place
# CLANG_FORMAT names another clang-format 14 binary.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
clang_format=${CLANG_FORMAT:-clang-format-14}

if ! command -v "$clang_format" >/dev/null; then
  echo "format: $clang_format absent (tools/install-packages.sh installs it: make deps)" >&2
  exit 2
fi
version=$("$clang_format" --version)
if [[ ! $version =~ version\ 14\. ]]; then
  echo "format: $clang_format is not clang-format 14 ($version)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cc' '*.h')

case $mode in
  apply)
    printf '%s\0' "${files[@]}" | xargs -0 -n 20 "$clang_format" -i --style=file
    ;;
  check)
    differ=()
    for f in "${files[@]}"; do
      "$clang_format" --style=file "$f" | cmp -s - "$f" || differ+=("$f")
    done
    if [ ${#differ[@]} -eq 0 ]; then
      echo "format-check: the ${#files[@]} sources are formatted"
      exit 0
    fi
    echo "format-check: ${#differ[@]} of ${#files[@]} sources differ from .clang-format:"
    printf '  %s\n' "${differ[@]}"
    echo "To fix them: make format (every tracked source in place), or"
    echo "$clang_format -i FILE for one file; git diff then shows what changed."
    exit 1
    ;;
  *)
    echo "usage: tools/format.sh check|apply" >&2
    exit 2
    ;;
esac
