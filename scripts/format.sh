#!/usr/bin/env bash
# Formats the C++ sources of the project with .clang-format.
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  changes nothing; exits 1 when a file differs
# Only the project's own files are touched: build trees (any folder holding a
# CMakeCache.txt) and generated files (moc, uic, rcc output) are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$CLANG_FORMAT" ]; then
  echo "clang-format not found: run bash scripts/setup.sh" >&2
  exit 2
fi

build_trees=()
while IFS= read -r -d '' cache; do
  tree=$(dirname "$cache")
  [ "$tree" = . ] || build_trees+=("$tree/")
done < <(find . -name .git -prune -o -name CMakeCache.txt -type f -printf '%P\0')

files=()
add_file() { # path, "tracked" or "other"
  local f=$1 tree
  [ -f "$f" ] || return 0 # listed by git but deleted in the work tree
  case "$f" in
    *_autogen/* | moc_*.cpp | */moc_*.cpp | ui_*.h | */ui_*.h | qrc_*.cpp | */qrc_*.cpp) return 0 ;;
  esac
  # A tracked file is the project's even where a build tree was configured.
  if [ "$2" = other ]; then
    for tree in "${build_trees[@]}"; do
      case "$f" in "$tree"*) return 0 ;; esac
    done
  fi
  files+=("$f")
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do add_file "$f" tracked; done < <(git ls-files -z --cached -- '*.cpp' '*.h')
  # New files not added yet, unless ignored.
  while IFS= read -r -d '' f; do add_file "$f" other; done \
    < <(git ls-files -z --others --exclude-standard -- '*.cpp' '*.h')
else
  while IFS= read -r -d '' f; do add_file "$f" other; done \
    < <(find . -name .git -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0')
fi

if [ ${#files[@]} -eq 0 ]; then
  echo "No source file to format." >&2
  exit 0
fi

if [ "$mode" = check ]; then
  if ! printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" --style=file --dry-run -Werror; then
    echo "Some files are not formatted: run bash scripts/format.sh" >&2
    exit 1
  fi
else
  printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" --style=file -i
fi
