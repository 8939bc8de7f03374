#!/usr/bin/env bash
# Fails when a tracked source file differs from what clang-format makes of it
# with the project's .clang-format; names the files and lines.
set -euo pipefail
cd "$1"
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' |
  xargs -0 -r clang-format --dry-run -Werror --style=file
echo "1 passed, 0 failed"
