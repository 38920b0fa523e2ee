#!/usr/bin/env bash
# Fails when a source file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${1:-clang-format}
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 2>/dev/null || true)
[ -z "$files" ] && files=$(find src tests bench -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
"$fmt" --dry-run -Werror $files
