#!/usr/bin/env bash
# Builds the fuzz targets with clang (core libraries only) and runs each for
# SECONDS, starting from the seeds. Fails on the first target that finds a
# crash or a broken property; the input is kept in the build's artifacts/.
# Usage: run_fuzzers.sh SECONDS [BUILD_DIR]   (default BUILD_DIR: build-fuzz)
set -euo pipefail
seconds=${1:?usage: run_fuzzers.sh SECONDS [BUILD_DIR]}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${2:-$source_dir/build-fuzz}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DWENLARK_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j2 >/dev/null

targets=(fuzz_book_decoding fuzz_book_search fuzz_copy_encoding fuzz_ini_file fuzz_reflow fuzz_heading_scan fuzz_chapter_scan fuzz_row_fitting fuzz_jpeg fuzz_file_names)
seeds=$source_dir/tests/fuzz/seeds
work=$build_dir/corpus
artifacts=$build_dir/artifacts
mkdir -p "$artifacts"
export TMPDIR=$build_dir UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  seed_dirs=("$seeds/text")
  case $target in
    fuzz_jpeg) seed_dirs=("$seeds/jpeg") ;;
    fuzz_ini_file) seed_dirs=("$seeds/ini") ;;
  esac
  echo "== $target: ${seconds}s"
  "$build_dir/tests/fuzz/$target" "$corpus" "${seed_dirs[@]}" -max_total_time="$seconds" \
    -max_len=4096 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$target-" -print_final_stats=1 \
    2>"$build_dir/$target.log" || {
    tail -40 "$build_dir/$target.log"
    echo "$target failed; input kept in $artifacts" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build_dir/$target.log" | tail -1
done
