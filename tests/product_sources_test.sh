#!/usr/bin/env bash
# Product code stands on its own: no source outside tests/ includes a file
# of tests/ (tests may include the product's headers, not the other way),
# and no CMake file outside tests/ builds from a source under tests/.
# Prints each offending line with its file; exit code 1 when there is one.
#
#   tests/product_sources_test.sh [source tree]
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root" || exit 2

# The tree's files outside tests/: those git knows or would add, or, outside
# a git work tree, every file but the build trees' and .deps/.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -co --exclude-standard | grep -v '^tests/')
else
  files=$(find . \( -path ./tests -o -path ./.git -o -path ./.deps -o -path './build' \
                    -o -path './build-*' \) -prune -o -type f -print | sed 's|^\./||')
fi

bad=0
while IFS= read -r f; do
  [ -f "$f" ] || continue
  case $f in
    *.cpp | *.h | *.in)
      hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]tests/' "$f")
      ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake)
      # Comments may name a test; code may not reach into tests/ (the top
      # level adds the folder itself with add_subdirectory(tests)).
      hits=$(sed 's/#.*//' "$f" | grep -n 'tests/')
      ;;
    *) continue ;;
  esac
  if [ -n "$hits" ]; then
    while IFS= read -r h; do
      echo "not ok: $f:$h"
    done <<<"$hits"
    bad=1
  fi
done <<<"$files"

if [ $bad -eq 0 ]; then
  echo "ok: nothing outside tests/ includes or builds from tests/"
fi
exit $bad
