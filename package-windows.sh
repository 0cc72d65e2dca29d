#!/usr/bin/env bash
# Installs what is missing, cross-builds a Release of the Windows programs in build-windows-package/,
# and writes the Windows installer to dist/quarrow-<version>-x64.msi. The last line printed is the
# installer's path.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/install-packages.sh "${WINDOWS_PACKAGES[@]}" "${WINDOWS_PACKAGING_PACKAGES[@]}"

build=build-windows-package
# Linked statically, as the toolchain has it, and stripped.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_EXE_LINKER_FLAGS="-static -s" \
  -DQUARROW_WITH_TESTS=OFF -DQUARROW_WITH_BENCH=OFF >/dev/null
cmake --build "$build"

version="$(sed -n 's/^project(Quarrow VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
mkdir -p dist
msi="dist/quarrow-$version-x64.msi"
tools/windows-msi.sh "$build" "$msi"
echo "$msi"
