#!/usr/bin/env bash
# Makes the Windows installer of the programs in the Windows build folder $1 and tries it under
# Wine in a prefix of its own: `msiexec /i ... /qn` puts quarrow.exe and quarrow-cli.exe under
# Program Files with a Start menu shortcut and an entry among the installed programs (name,
# version, publisher); both programs start from there; `msiexec /x ... /qn` leaves no file of
# Quarrow's behind, nor the entry.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
export WINEPREFIX="$PWD/$build/wine-msi"
failPrefix="Windows installer"
source tools/wine-session.sh

version="$(sed -n 's/^project(Quarrow VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
msi="$work/quarrow-$version-x64.msi"
tools/windows-msi.sh "$build" "$msi"
drive="$WINEPREFIX/drive_c"
quarrowFiles() { find "$drive" -iname '*quarrow*' | sort; }
# What an earlier run of this prefix may have left is uninstalled first.
[ -z "$(quarrowFiles)" ] || timeout 120 "$wine" msiexec /x "$(winPath "$msi")" /qn || true

timeout 120 "$wine" msiexec /i "$(winPath "$msi")" /qn </dev/null >/dev/null 2>&1 ||
  fail "msiexec /i failed with $?"
folder="$drive/Program Files/Quarrow"
for file in quarrow.exe quarrow-cli.exe LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "no $file in Program Files\\Quarrow"
done
# Wine puts the shortcut of an installation for all users in the installing user's Start menu.
find "$drive" -path '*/Start Menu/Programs/Quarrow.lnk' | grep -q . || fail "no Start menu shortcut"
timeout 60 "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s \
  </dev/null 2>/dev/null | tr -d '\r' >"$work/programs.txt"
for value in "DisplayName    REG_SZ    Quarrow" "DisplayVersion    REG_SZ    $version" \
  "Publisher    REG_SZ    The Quarrow developers"; do
  grep -qF "$value" "$work/programs.txt" || fail "the installed programs' entry lacks: $value"
done

[ "$(timeout 60 "$wine" "$folder/quarrow-cli.exe" --version </dev/null 2>/dev/null | tr -d '\r' |
  head -1)" = "quarrow-cli $version" ] || fail "the installed quarrow-cli.exe does not start"
startQuarrow "$folder/quarrow.exe"
closeQuarrow "when started from Program Files"

timeout 120 "$wine" msiexec /x "$(winPath "$msi")" /qn </dev/null >/dev/null 2>&1 ||
  fail "msiexec /x failed with $?"
left="$(quarrowFiles)"
[ -z "$left" ] || fail "the uninstall left behind: $left"
timeout 60 "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s \
  </dev/null 2>/dev/null | grep -q 'DisplayName    REG_SZ    Quarrow' &&
  fail "the uninstall left the installed programs' entry"
echo "Windows installer under Wine: installs, starts, uninstalls without a trace"
