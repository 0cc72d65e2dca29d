#!/usr/bin/env bash
# Installs what is missing, builds a Release in build-package/, and writes the Debian package to dist/.
# The last line printed is the package's path.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/install-packages.sh "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"

# Debian's compiler and linker flags, hardening included. The programs are stripped and no debug
# symbols are shipped, so they are built without -g.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --export=sh)"

# Times in the package are the release's, so that the same sources make the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUARROW_WITH_UI=ON -DQUARROW_WITH_TESTS=OFF -DQUARROW_WITH_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_STRIP="$PWD/packaging/strip.sh"
cmake --build "$build"
rm -rf "$build/cpack"
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack"

made=("$build"/cpack/quarrow_*.deb)
mkdir -p dist
mv "${made[0]}" dist/
echo "dist/${made[0]##*/}"
