#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan/ and runs every test of the threaded code
# once: all of the engine's (the walk and its workers, the ranked list's sort on several cores, the
# report's parallel parts, the run host), all of the platform's (folder reading, the zone cache)
# and all of the window's (its run thread, the drive watch). A data race, or a thread the tests
# leave running, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARROW_WITH_UI=ON -DQUARROW_WITH_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan
# Qt is not built with this sanitizer, so what its own code does (its thread pools, its D-Bus
# thread) is left unchecked; all of ours is checked, also where Qt calls it. Qt starts programs
# from a child that shares this process's memory until it execs, which the sanitizer would take
# for a fork of this process, after which it refuses to start a thread. What a queued call hands
# from one thread to another goes through Qt's own lock, unseen: tests/tsan-qt.supp says so.
export TSAN_OPTIONS="halt_on_error=1 report_thread_leaks=1 ignore_noninstrumented_modules=1 die_after_fork=0 suppressions=$PWD/tests/tsan-qt.supp"
# This sanitizer maps its shadow memory best without address-space randomisation; where the
# container refuses the personality call, the tests run as they are.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
else
  echo "run-tsan: setarch -R refused; running with address-space randomisation" >&2
fi
"${run[@]}" ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" \
  -L '^(engine_tests|platform_tests|ui)$'
