#!/usr/bin/env bash
# Makes the Windows installer $2 (an MSI, with msitools' wixl) of the programs in the Windows
# build folder $1: quarrow.exe and quarrow-cli.exe under Program Files, a Start menu shortcut, and
# an entry among the installed programs with version and publisher.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
msi="$2"
version="$(sed -n 's/^project(Quarrow VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ]
wixl -a x64 -o "$msi" \
  -D Version="$version" -D BinDir="$build" -D IconFile="$build/windows/quarrow.ico" \
  -D LicenseFile=LICENSE packaging/windows/quarrow.wxs
