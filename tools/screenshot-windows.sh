#!/usr/bin/env bash
# Shows the Windows window under Xvfb and Wine after a run over a small made-up tree and saves
# docs/screenshot-windows.png. Expects the Windows build in build-windows/ (tools/windows-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"
export WINEPREFIX="$PWD/$build/wine-window"
failPrefix="Windows screenshot"
source tools/wine-session.sh
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120

# Sparse files: sizes of a real drive without its disk space.
tree="$work/Users/ann"
while read -r size date time path; do
  mkdir -p "$(dirname "$tree/$path")"
  truncate -s "$size" "$tree/$path"
  touch -d "$date $time UTC" "$tree/$path"
done <<'LIST'
7834516480 2025-08-14 17:02 Videos/Holiday 2025/GOPR0042.MP4
4702650368 2024-02-10 09:41 Downloads/debian-12.5.0-amd64-DVD-1.iso
2147483648 2026-12-22 18:30 VirtualBox VMs/Build box/Build box.vdi
1288490188 2025-08-15 10:27 Videos/Holiday 2025/GOPR0043.MP4
734003200 2023-11-03 22:15 Music/Concert – live recording.flac
524288000 2025-01-02 08:00 Documents/Backups/Photos 2024.zip
268435456 2026-12-24 11:11 AppData/Local/Temp/setup-cache.bin
104857600 2025-07-06 19:48 Pictures/Été à Lyon/DSC_0815.NEF
52428800 2026-03-30 16:05 Documents/Taxes/2025 scanned receipts.pdf
1048576 2026-09-18 12:34 Documents/Letters/Résumé.docx
LIST
# The tree as a drive of its own, as a user's would be.
ln -sfn "$work" "$WINEPREFIX/dosdevices/q:"
export TZ=UTC
startQuarrow "$build/quarrow.exe" 'q:\Users\ann'
key Return
sleep 3
mkdir -p docs
import -window "$window" docs/screenshot-windows.png
closeQuarrow ""
rm "$WINEPREFIX/dosdevices/q:"
echo "saved docs/screenshot-windows.png"
