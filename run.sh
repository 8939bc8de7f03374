#!/usr/bin/env bash
# Installs what Wenlark needs, builds it (Release) into build/ and starts it.
# Usage: ./run.sh [book.txt]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWENLARK_BUILD_TESTS=OFF -DWENLARK_BUILD_BENCH=OFF >/dev/null
cmake --build build -j2 --target wenlark wenlark_program_folder
book=()
if [ $# -gt 0 ]; then
  book=("$(realpath "$1")")
fi
exec build/Wenlark/wenlark "${book[@]}"
