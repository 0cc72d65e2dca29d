#!/usr/bin/env bash
# Cross-builds the terminal front end, the window and the tests that hold on Windows with
# mingw-w64 into build-windows/, runs the tests under Wine, and walks one generated tree with both
# builds: the Windows build's report and CSV must be the Linux build's, paths translated. Then
# drives the window under Xvfb, and tries the installer. Expects the Linux build in build/ (its
# tree-gen and quarrow-cli). A crash under Wine fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
tools/install-packages.sh "${WINDOWS_PACKAGES[@]}"

build=build-windows
export WINEPREFIX="$PWD/$build/wine"
source tools/wine-prefix.sh
trap endWine EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j 2 --timeout 300

tools/windows-compare.sh build "$build"
# The window program, driven under Xvfb in a Wine prefix of its own.
tools/windows-window-test.sh "$build"
# The installer of those programs, installed and uninstalled in a prefix of its own.
tools/windows-msi-test.sh "$build"
