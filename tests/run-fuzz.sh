#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a few seconds on its seeds in
# tests/fuzz/corpus/<target>/. A crash, a leak, undefined behaviour or a broken property fails the
# run; the input that did it is kept in build-fuzz/crashes/ (make it a test case of the suite).
# Warnings fail the GCC builds; clang's own do not fail this one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${QUARROW_FUZZ_SECONDS:-5}"
sanitizers="address,undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_WITH_UI=OFF -DQUARROW_WITH_TESTS=OFF \
  -DQUARROW_WITH_BENCH=OFF -DQUARROW_WITH_FUZZ=ON -DQUARROW_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
targets=()
for corpus in tests/fuzz/corpus/*/; do
  targets+=("$(basename "$corpus")")
done
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/crashes
found="$(mktemp -d)"
trap 'rm -rf "$found"' EXIT
for target in "${targets[@]}"; do
  # What the fuzzer finds goes to a folder of its own, so that the seeds stay as they are.
  mkdir "$found/$target"
  if ! timeout $((seconds + 60)) "build-fuzz/fuzz/$target" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/crashes/$target-" \
    "$found/$target" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1; then
    tail -n 40 "build-fuzz/$target.log"
    echo "$target failed; its input is in build-fuzz/crashes/" >&2
    exit 1
  fi
  echo "$target: no fault in ${seconds} s ($(grep -o 'Done [0-9]* runs' "build-fuzz/$target.log"))"
done
