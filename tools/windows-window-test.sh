#!/usr/bin/env bash
# Drives the Windows window (quarrow.exe in the Windows build folder $1) as a user would, under
# Xvfb and Wine, with xdotool, at 120 and at 96 pixels per inch: the window opens with its title and
# size, its controls at their places with their texts (read by tests/windows/DumpWindow.cpp);
# `quarrow.exe FOLDER` and Enter list FOLDER, and Ctrl+C copies the Windows terminal front end's
# report for it (read back through the clipboard, which Wine shares with X), or the selected rows'
# lines of it; a click on a header sorts the list; Ctrl+S saves its CSV; a double click on a row,
# Enter, and the row's menu start the Windows folder's explorer.exe with /select, and the file's
# path (a recording stand-in takes explorer.exe's place in this test's own Wine prefix), or tell
# why not; Move to Recycle Bin moves the file to the freedesktop.org trash, where Wine keeps its
# Recycle Bin, and the row leaves the list, and only the file listed goes (not the one a name
# ending in a dot reads as, nor one put in its place); the mouse picks a drive; Escape stops a
# run, which the notice then says; the number field shows seven digits whole at every density. A
# crash, or any step that does not end in time, fails the run. Screenshots are left in $1.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
export WINEPREFIX="$PWD/$build/wine-window"
failPrefix="Windows window"
source tools/wine-session.sh

# The prefix at the design's density, and the recording stand-in in the place of explorer.exe.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120
windowsFolder="$WINEPREFIX/drive_c/windows"
cp "$build/tests/recording-explorer.exe" "$windowsFolder/explorer.exe"

# The tree, largest first: a name with a control character (shown as '?'), one with a comma in its
# folder's name, one not in ASCII, a path of more than 260 characters ending in a name outside the
# Basic Multilingual Plane, a name with a right-to-left override (shown as '?').
tree="$work/tree"
control=$'ctl\001name.bin'
deep="$tree/$(printf 'folder-%02d-of-a-deep-tree/' $(seq 12))"
deep="${deep%/}"
mkdir -p "$tree/a,b" "$tree/données" "$deep"
head -c 9500 /dev/zero >"$tree/$control"
head -c 7000 /dev/zero >"$tree/a,b/comma.dat"
head -c 5000 /dev/zero >"$tree/données/été.txt"
head -c 4000 /dev/zero >"$deep/photo 😀.jpg"
head -c 3000 /dev/zero >"$tree/rtl"$'\u202e'"txt.exe"
head -c 300 /dev/zero >"$tree/small.txt"
# A name ending in a dot, which the plain path reads as the name without it; and a file whose
# folder will be swapped for another holding a file of the same name, size and time.
mkdir -p "$tree/names" "$tree/swap"
head -c 2500 /dev/zero >"$tree/names/report."
head -c 2400 /dev/zero >"$tree/names/report"
head -c 2000 /dev/zero >"$tree/swap/same.bin"
record="$work/explorer.txt"
export QUARROW_EXPLORER_RECORD="$(winPath "$record")"
# Wine's Recycle Bin is the trash of the freedesktop.org standard in the user's data folder.
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
export TZ=UTC

# What Ctrl+C (after the keys given) puts on the clipboard, once Wine has put it there; the focus
# is in the result list.
copied() {
  xclip -selection clipboard -i </dev/null 2>/dev/null
  key "$@" ctrl+c
  local text=""
  for _ in $(seq 50); do
    text="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')"
    [ -n "$text" ] && break
    sleep 0.1
  done
  printf '%s\n' "$text"
}
# The run has ended when Stop is hidden again.
runEnded() { dumpWindow 'Quarrow   V3.3' ended.txt && grep -q $'^100\tButton\t[^\t]*\t0\t' "$work/ended.txt"; }
# Where the mouse finds the list's first row and its headers, from the header's place: $rowY,
# $headerY, and $columnX (the left end of the sizes' column).
listPlaces() {
  dumpWindow 'Quarrow   V3.3' places.txt
  local x y height
  IFS=, read -r x y _ height < <(awk -F '\t' '$2 == "SysHeader32" { print $3 }' "$work/places.txt")
  headerY=$((y + height / 2))
  rowY=$((y + height + 7))
  columnX=$x
}
# Seven digits typed into the number field show whole, from the first, with the caret after the
# last; the field and its up-down buttons end left of the list button.
sevenDigitsShown() {
  dumpWindow 'Quarrow   V3.3' number.txt
  local x y width height
  IFS=, read -r x y width height < <(awk -F '\t' '$1 == 102 { print $3 }' "$work/number.txt")
  xdotool mousemove --window "$window" $((x + 4)) $((y + height / 2)) click 1
  key ctrl+a
  xdotool type --delay 60 1000000
  key End
  dumpWindow 'Quarrow   V3.3' number.txt
  awk -F '\t' '$1 == 102 && $5 == "1000000" && $6 == 0 { found = 1 } END { exit !found }' \
    "$work/number.txt" || fail "at $1 pixels per inch the number field shows 1000000 from" \
    "character $(awk -F '\t' '$1 == 102 { print $6 " (" $5 ")" }' "$work/number.txt")"
  awk -F '\t' '{ split($3, p, ","); right[$1] = p[1] + p[3]; left[$1] = p[1] }
    END { exit !(right[103] <= left[101]) }' "$work/number.txt" ||
    fail "at $1 pixels per inch the number field reaches under the list button"
}
# The lines of the report but its last two (the empty line and the count), in the order given.
reportLines() { head -n -2 "$work/cli.txt"; }
# A menu (or another window) of quarrow.exe's shows beside the main window.
menuShown() { [ "$(xdotool search --onlyvisible --class '^quarrow\.exe$' 2>/dev/null | wc -l)" -ge 2 ]; }
recorded() { [ -s "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ]; }

startQuarrow "$build/quarrow.exe" "$(winPath "$tree")"
clientSize 1153 739 120
# The controls at their design places, with their texts; Stop hidden until a run starts.
dumpWindow 'Quarrow   V3.3' controls.txt
control controls.txt 100 Button 495,51,84,28 0 "Stop"
control controls.txt 101 Button 495,15,370,28 1 "List largest files on selected drive"
control controls.txt 102 Edit 387,42, 1 "100"
control controls.txt 103 msctls_updown32 "" 1 ""
control controls.txt 104 ComboBoxEx32 27,51,280, 1 ""
control controls.txt 105 SysListView32 34,152,1079,553 1 ""
control controls.txt 106 Static 0,718,1153,21 1 "Quarrow 3.3 – lists the largest files on a drive, largest first"
control controls.txt 107 Button 612,54,253,28 1 "Save CSV file list  for Excel"
control controls.txt 108 Static 387,15, 1 "Number to list"
control controls.txt 109 Static 27,27, 1 "Select Drive"
control controls.txt 110 Static 18,108, 1 "Double-click a file to open the containing folder"
control controls.txt 111 Static 567,108, 1 "Run time: "
# Enter runs; Tab goes on from the list button to the number field, the drive selector and the
# result list. With no row selected, Ctrl+C copies the whole report.
key Return
awaitThat "end of the run" runEnded
key Tab Tab Tab
timeout 120 "$wine" "$build/quarrow-cli.exe" -n 100 "$(winPath "$tree")" </dev/null 2>/dev/null |
  tr -d '\r' >"$work/cli.txt"
copied >"$work/copied.txt"
diff -u "$work/cli.txt" "$work/copied.txt" >&2 ||
  fail "the report copied from the result list differs from quarrow-cli.exe's"
control controls.txt 105 SysListView32 34,152,1079,553 1 ""
dumpWindow 'Quarrow   V3.3' listed.txt
grep -q $'^105\tSysListView32\t.*\t9$' "$work/listed.txt" || fail "the list does not hold 9 rows"
import -window "$window" "$build/screenshot-windows.png"
# Several rows at once: their lines.
copied Home shift+Down >"$work/copied.txt"
head -n 2 "$work/cli.txt" | diff -u - "$work/copied.txt" >&2 ||
  fail "the two rows selected were not copied as the report's first two lines"
# Typing finds a row by the start of its text in the sorted column: "7.0 kB".
copied Home 7 >"$work/copied.txt"
sed -n 2p "$work/cli.txt" | diff -u - "$work/copied.txt" >&2 || fail "typing 7 did not select the 7.0 kB row"
# A click on the Name header sorts by name from A, ties largest first; on Size, largest first again.
listPlaces
xdotool mousemove --window "$window" $((columnX + 110 + 150 + 40)) "$headerY" click 1
sleep 0.3
copied ctrl+a >"$work/copied.txt"
reportLines | awk '{ name = $0; sub(/.*\\/, "", name); print name "\t" $0 }' | LC_ALL=C sort -s -t $'\t' -k1,1 |
  cut -f 2- | diff -u - "$work/copied.txt" >&2 || fail "a click on the Name header did not sort by name"
xdotool mousemove --window "$window" $((columnX + 40)) "$headerY" click 1
sleep 0.3
copied ctrl+a >"$work/copied.txt"
reportLines | diff -u - "$work/copied.txt" >&2 ||
  fail "a click on the Size header did not sort largest first again"

# Ctrl+S saves through the save dialog; a name typed without an extension gets ".csv".
timeout 120 "$wine" "$build/quarrow-cli.exe" -n 100 --csv "$(winPath "$work/cli.csv")" \
  "$(winPath "$tree")" </dev/null >/dev/null 2>&1
key ctrl+s
dialogShown() { xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1; }
awaitThat "save dialog" dialogShown
xdotool type --delay 20 "$(winPath "$work/saved")"
key Return
saved() { [ -s "$work/saved.csv" ]; }
awaitThat "CSV file saved" saved
cmp "$work/cli.csv" "$work/saved.csv" || fail "the saved CSV differs from quarrow-cli.exe's"
xdotool windowfocus --sync "$window"
sleep 0.3

# A double click on the first row shows its file by its exact name; the menu of the second, from
# the keyboard, and Enter on the fourth, too.
xdotool mousemove --window "$window" 80 "$rowY" click --repeat 2 --delay 100 1
awaitThat "explorer.exe start for a double click" recorded 1
key Home Down Menu
awaitThat "menu from the Menu key" menuShown
key e
awaitThat "explorer.exe start from the row's menu" recorded 2
key Home Down Down Down Return
awaitThat "explorer.exe start for the long path" recorded 3
printf '%s\n' "/select, $(shownPath "$tree/$control")" \
  "/select, \"$(shownPath "$tree/a,b/comma.dat")\"" >"$work/expected.txt"
head -n 2 "$record" | diff -u "$work/expected.txt" - >&2 ||
  fail "explorer.exe was not started with /select, and the files' exact paths"
# A path past MAX_PATH, which Explorer's switch cannot take on Windows, is given in its short form,
# which leads to the very file.
longShown="$(sed -n '3s/^\/select, //p' "$record")"
[ "${#longShown}" -lt 260 ] || fail "Explorer was given the long path as it is: $longShown"
[ "$(timeout 60 "$wine" winepath -u "$longShown" 2>/dev/null)" -ef "$deep/photo 😀.jpg" ] ||
  fail "Explorer's short form of the long path leads elsewhere: $longShown"

# Where Explorer cannot be started, the shell's code is told.
rm "$windowsFolder/explorer.exe"
xdotool mousemove --window "$window" 80 "$rowY" click --repeat 2 --delay 100 1
errorShown() { dumpWindow quarrow box.txt && grep -q 'Explorer error code' "$work/box.txt"; }
awaitThat "message box for a failed start of Explorer" errorShown
grep -q $'\tExplorer error code: 2 Explorer.exe not found$' "$work/box.txt" ||
  fail "the failed start of Explorer reads: $(grep 'Explorer error' "$work/box.txt")"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key Return
xdotool windowfocus --sync "$window"
sleep 0.3

# A right click on the first row selects it and opens its menu: Copy Path.
key Home Down
xclip -selection clipboard -i </dev/null 2>/dev/null
xdotool mousemove --window "$window" 80 "$rowY" click 3
awaitThat "menu from a right click" menuShown
key p
pathCopied() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$(shownPath "$tree/$control")" ]; }
awaitThat "first row's path on the clipboard after Copy Path from a right click's menu" pathCopied

# Move to Recycle Bin on the third row, from its menu opened by Shift+F10, after the question
# (Yes).
key Home Down Down shift+F10
awaitThat "menu from Shift+F10" menuShown
key r
questionShown() { dumpWindow quarrow question.txt && grep -q 'Move this file to the Recycle Bin?' "$work/question.txt"; }
awaitThat "question before the move" questionShown
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key alt+y
trashed() { [ -f "$XDG_DATA_HOME/Trash/files/été.txt" ] && [ -f "$XDG_DATA_HOME/Trash/info/été.txt.trashinfo" ]; }
awaitThat "file in the trash with its .trashinfo" trashed
[ ! -e "$tree/données/été.txt" ] || fail "the file moved to the Recycle Bin is still in its folder"
grep -q "^Path=$tree/donn" "$XDG_DATA_HOME/Trash/info/été.txt.trashinfo" ||
  grep -q "^Path=.*%C3%A9t%C3%A9.txt" "$XDG_DATA_HOME/Trash/info/été.txt.trashinfo" ||
  fail "the .trashinfo does not name the file's place"
xdotool windowfocus --sync "$window"
copied ctrl+a >"$work/copied.txt"
reportLines | grep -v 'été.txt' | diff -u - "$work/copied.txt" >&2 ||
  fail "the trashed file's row is in the list, or another row left it"

# A file of a path longer than 260 characters goes too, given to the shell in its short form.
key Home Down Down shift+F10
awaitThat "menu of the long path's row" menuShown
key r
awaitThat "question before the move of the long path" questionShown
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key alt+y
# Given the short form, Wine's Recycle Bin keeps the file under that name.
longTrashed() {
  [ ! -e "$deep/photo 😀.jpg" ] && find "$XDG_DATA_HOME/Trash/files" -size 4000c | grep -q .
}
awaitThat "file of the long path in the trash" longTrashed
xdotool windowfocus --sync "$window"
copied ctrl+a >"$work/copied.txt"
reportLines | grep -v -e 'été.txt' -e 'photo' | diff -u - "$work/copied.txt" >&2 ||
  fail "the long path's row is still in the list, or another row left it"

# The file named with a dot at its end goes, not the file named without it.
key Home Down Down Down shift+F10
awaitThat "menu of the name ending in a dot" menuShown
key r
awaitThat "question before the move of the name ending in a dot" questionShown
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key alt+y
dotTrashed() { [ ! -e "$tree/names/report." ]; }
awaitThat "name ending in a dot moved" dotTrashed
[ "$(stat -c %s "$tree/names/report" 2>/dev/null)" = 2400 ] ||
  fail "the file named without the dot went instead of, or with, the one named with it"
xdotool windowfocus --sync "$window"

# A folder of the list swapped for another holding a file of the same name, size and time: that
# other file is not the one listed, and stays.
mv "$tree/swap" "$tree/swap-was"
mkdir "$tree/swap"
head -c 2000 /dev/zero >"$tree/swap/same.bin"
touch -r "$tree/swap-was/same.bin" "$tree/swap/same.bin"
key Home Down Down Down Down shift+F10
awaitThat "menu of the swapped file" menuShown
key r
changedShown() { dumpWindow quarrow changed.txt && grep -q 'has changed since the list was made' "$work/changed.txt"; }
awaitThat "message that the file is not the one listed" changedShown
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key Return
[ -e "$tree/swap/same.bin" ] && [ -e "$tree/swap-was/same.bin" ] ||
  fail "a file in the swapped folder went to the Recycle Bin"
xdotool windowfocus --sync "$window"
sevenDigitsShown 120
closeQuarrow ""

# At 96 pixels per inch the design is drawn smaller. Over a whole drive, Escape stops the run,
# whose report then shows and whose notice says so; closing during a run ends the program.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
startQuarrow "$build/quarrow.exe" 'Z:\'
clientSize 922 591 96
# The mouse picks the first drive in the drive list, dropped down to its full height; End picks
# the last (z:) again.
selectedDrive() { dumpWindow 'Quarrow   V3.3' drives.txt && awk -F '\t' '$2 == "ComboBoxEx32" { print $6 }' "$work/drives.txt"; }
[ "$(selectedDrive)" -gt 0 ] || fail "z: is not selected below another drive: $(selectedDrive)"
xdotool mousemove --window "$window" 100 49 click 1
awaitThat "drive list dropped down" menuShown
dropped="$(xdotool search --onlyvisible --class '^quarrow\.exe$' | grep -vx "$window" | head -1)"
eval "$(xdotool getwindowgeometry --shell "$dropped")"
[ "$HEIGHT" -ge 100 ] || fail "the drive list dropped down ${HEIGHT} px high"
xdotool mousemove --window "$dropped" 40 8 click 1
firstDrive() { [ "$(selectedDrive)" = 0 ]; }
awaitThat "first drive picked with the mouse" firstDrive
key End
lastDrive() { [ "$(selectedDrive)" -gt 0 ]; }
awaitThat "last drive picked again" lastDrive
key shift+Tab shift+Tab Return
sleep 0.5
key Escape
awaitThat "end of a stopped run" runEnded
dumpWindow 'Quarrow   V3.3' stopped.txt
# Z:\ is the whole Linux root, where folders may go while it is walked, or not open as listed:
# those count among the folders that could not be read.
grep -qE $'^106\tStatic\t0,574,922,17\t1\tStopped after [0-9,]+ files: the largest of those(; [0-9,]+ folders? could not be read)?$' \
  "$work/stopped.txt" || fail "the notice after a stop reads: $(grep '^106' "$work/stopped.txt")"
control stopped.txt 101 Button 396,12,296,22 1 "List largest files on selected drive"
control stopped.txt 105 SysListView32 27,122,863,442 1 "*"
import -window "$window" "$build/screenshot-windows-stopped.png"
sevenDigitsShown 96
key Return
sleep 0.5
closeQuarrow "when closed during a run"

for dpi in 144 192; do
  reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
  startQuarrow "$build/quarrow.exe"
  sevenDigitsShown "$dpi"
  closeQuarrow "at $dpi pixels per inch"
done

# A FOLDER that is none is told, and the program ends with status 2.
timeout 120 "$wine" "$build/quarrow.exe" "$(winPath "$work/no such folder")" </dev/null \
  >/dev/null 2>&1 &
quarrow=$!
notFolder() { dumpWindow quarrow argument.txt && grep -q 'Not a folder' "$work/argument.txt"; }
awaitThat "error box for a FOLDER that is none" notFolder
grep -qF "	Not a folder: $(winPath "$work/no such folder")" "$work/argument.txt" ||
  fail "the error box for a FOLDER that is none reads: $(grep 'Not a folder' "$work/argument.txt")"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key Return
status=0
wait "$quarrow" || status=$?
[ "$status" -eq 2 ] || fail "quarrow.exe with a FOLDER that is none ended with $status, not 2"
echo "Windows window under Wine: title, size and controls at two densities, the report and CSV" \
  "of quarrow-cli.exe copied from the list, rows copied, sorted by a header, Explorer with" \
  "/select, from a double click, Enter and the menu, a long path's short form, its error text," \
  "Copy Path, Move to Recycle Bin (a long path, a name ending in a dot, not a swapped file), a" \
  "drive picked with the mouse, Stop with Escape and its notice, closing during a run, a FOLDER" \
  "that is none, seven digits in the number field at four densities"
