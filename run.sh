#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DQUARROW_WITH_TESTS=OFF -DQUARROW_WITH_BENCH=OFF
cmake --build build
exec build/quarrow "$@"
