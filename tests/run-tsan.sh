#!/usr/bin/env bash
# Builds the tests of every threaded path (the walk and its workers, the ranked list's sort on
# several cores, the report's parallel parts, folder reading, the zone cache) with ThreadSanitizer
# in build-tsan/ and runs them once: a data race, or a thread the tests leave running, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_WITH_UI=OFF \
  -DQUARROW_WITH_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan --target engine_tests platform_tests
export TSAN_OPTIONS="halt_on_error=1 report_thread_leaks=1"
# This sanitizer maps its shadow memory best without address-space randomisation; where the
# container refuses the personality call, the tests run as they are.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run() { setarch "$(uname -m)" -R "$@"; }
else
  echo "run-tsan: setarch -R refused; running with address-space randomisation" >&2
  run() { "$@"; }
fi
run build-tsan/tests/engine_tests \
  --gtest_filter='Walk*:FolderTotals*:ListingRun*:FileList*:ReportText*'
run build-tsan/tests/platform_tests --gtest_filter='FolderRead*:Descriptors*:LocalTimeCache*'
