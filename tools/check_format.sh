#!/usr/bin/env bash
# Fails when a tracked C++ source (.cpp, .h) differs from the repository's .clang-format style.
# Fix with: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing (tools/deps.sh installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else  # an unpacked source tree without its history
  find src tests tools -name '*.cpp' -print0 -o -name '*.h' -print0
fi | xargs -0 -r clang-format --dry-run --Werror
echo "formatting ok"
