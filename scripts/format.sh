#!/usr/bin/env bash
# Formats the C and C++ sources as .clang-format says. With --check it changes
# nothing and fails, listing the files that differ.
#   scripts/format.sh [--check] [file ...]    default: every tracked source
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h' 2>/dev/null ||
    find . -path './build*' -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
fi
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh test)" >&2; exit 2; }
if ! $check; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c \
  'for f; do clang-format -- "$f" | cmp -s - "$f" || echo "$f"; done' sh | sort)
if [ ${#differ[@]} -ne 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "${#differ[@]} file(s) differ from .clang-format ($(clang-format --version | sed 's/.*version //')): scripts/format.sh formats them" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
