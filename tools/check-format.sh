#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format would write it; -i rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "-i" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# A few files a process, one process a core.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$(nproc)" sh -c \
  'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted (run tools/check-format.sh -i):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format OK: ${#files[@]} files"
