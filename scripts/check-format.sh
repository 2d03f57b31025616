#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as .clang-format says.
#   bash scripts/check-format.sh         lists the files that differ; fails if any
#   bash scripts/check-format.sh --fix   formats them in place
# Uses clang-format from the PATH (scripts/setup.sh installs Debian's), or
# the one CLANG_FORMAT names; other versions may format a few lines otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "$CLANG_FORMAT not found (scripts/setup.sh installs it)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" -i
  exit 0
fi

# One clang-format a file, several at once; each prints its file's name,
# in one short write, when the file differs.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -I{} sh -c '"$0" --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' \
    "$CLANG_FORMAT" {} | sort)
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "Not formatted as .clang-format says ($("$CLANG_FORMAT" --version)):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
