#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and check.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"

tests/check-format.sh
# Every source includes what it uses (include-what-you-use), in a build folder of its own.
tests/check-includes.sh
# The tests of the engine, the platform layer and the window once under ThreadSanitizer, in a
# build folder of its own.
tests/run-tsan.sh
# The whole suite once under AddressSanitizer and UndefinedBehaviorSanitizer.
tests/run-asan.sh
# Each fuzz target for a few seconds on its seeds.
tests/run-fuzz.sh

cmake -S . -B build -G Ninja -DQUARROW_WITH_TESTS=ON -DQUARROW_WITH_BENCH=ON -DQUARROW_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
tools/check-package.sh

# The terminal front end for Windows, cross-built and tested under Wine against the build above.
tools/windows-test.sh
