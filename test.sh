#!/usr/bin/env bash
# Installs what Wenlark needs, builds everything and runs every test through CTest,
# the check that the sources keep the project's format (.clang-format) among them.
# Exits non-zero when anything fails. Set WENLARK_SANITIZE=1 for an
# AddressSanitizer/UBSan build in build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

build_dir=build
sanitize=OFF
if [ "${WENLARK_SANITIZE:-0}" = "1" ]; then
  build_dir=build-asan
  sanitize=ON
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWENLARK_SANITIZE=$sanitize >/dev/null
cmake --build "$build_dir" -j2
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
