#!/usr/bin/env bash
# Lists the tracked C++ sources whose layout differs from what clang-format makes of them with
# the project's .clang-format, one path a line, and exits 1 when there is any (0 when all match).
# It changes no file: to mend one, run `clang-format -i PATH`.
#   tools/format_check.sh            every tracked .h / .cpp
#   tools/format_check.sh PATH...    only these (tracked or not)
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's clang-format 14 (tools/setup.sh); the layout can differ between versions.
format=clang-format-14
command -v "$format" >/dev/null || format=clang-format
if ! command -v "$format" >/dev/null; then
  echo "format_check: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

# One clang-format a file, several at a time; each prints the path of a file that differs.
jobs=$(nproc 2>/dev/null || echo 2)
mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$jobs" -n 16 sh -c '
  for f in "$@"; do "$0" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done
' "$format" | sort)
if [ "${#differ[@]}" -gt 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "format_check: ${#differ[@]} of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
