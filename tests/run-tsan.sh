#!/usr/bin/env bash
# Builds the walk's tests with ThreadSanitizer in build-tsan/ and runs them once: a data race, or a
# worker thread left running when its walk ends, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_WITH_UI=OFF \
  -DQUARROW_WITH_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan --target engine_tests platform_tests
export TSAN_OPTIONS="halt_on_error=1 report_thread_leaks=1"
# This sanitizer cannot map its shadow memory under full address-space randomisation.
run() { setarch "$(uname -m)" -R "$@"; }
run build-tsan/tests/engine_tests --gtest_filter='ReadAhead*:FolderScan*:ListingRun*'
run build-tsan/tests/platform_tests --gtest_filter='FolderListing*:FolderReader*:Descriptors*'
