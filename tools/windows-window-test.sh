#!/usr/bin/env bash
# Drives the Windows window (quarrow.exe in the Windows build folder $1) as a user would, under
# Xvfb and Wine, with xdotool, at 120 and at 96 pixels per inch: the window opens with its title and
# size, its controls at their places with their texts (read by tests/windows/DumpWindow.cpp);
# `quarrow.exe FOLDER` and Enter give the Windows terminal front end's report for FOLDER (read back
# through the clipboard, which Wine shares with X) and Ctrl+S its CSV; a click on a line, and the
# line's menu, start the Windows folder's explorer.exe with /select, and the file's path (a
# recording stand-in takes explorer.exe's place in this test's own Wine prefix), or tell why not;
# Move to Recycle Bin moves the file to the freedesktop.org trash, where Wine keeps its Recycle Bin,
# and the line leaves the report; Escape stops a run, which the notice then says. A crash, or any
# step that does not end in time, fails the run. Screenshots are left in $1.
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
record="$work/explorer.txt"
export QUARROW_EXPLORER_RECORD="$(winPath "$record")"
# Wine's Recycle Bin is the trash of the freedesktop.org standard in the user's data folder.
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
export TZ=UTC

# The result area's whole text through the clipboard, once Wine has put it there; the focus is in
# the result area.
memoText() {
  xclip -selection clipboard -i </dev/null 2>/dev/null
  key ctrl+a ctrl+c
  local text=""
  for _ in $(seq 50); do
    text="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')"
    [ -n "$text" ] && break
    sleep 0.1
  done
  printf '%s\n' "$text"
}
reportShown() { memoText >"$work/memo.txt" && grep -q 'file sizes checked' "$work/memo.txt"; }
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
control controls.txt 105 Edit 34,152,1079,553 1 ""
control controls.txt 106 Static 0,718,1153,21 1 "Quarrow 3.3 – lists the largest files on a drive, largest first"
control controls.txt 107 Button 612,54,253,28 1 "Save CSV file list  for Excel"
control controls.txt 108 Static 387,15, 1 "Number to list"
control controls.txt 109 Static 27,27, 1 "Select Drive"
control controls.txt 110 Static 18,108, 1 "Click a file to open the containing folder"
control controls.txt 111 Static 567,108, 1 "Run time: "
# Enter runs; Tab goes on from the list button to the number field, the drive selector and the
# result area.
key Return
sleep 1
key Tab Tab Tab
awaitThat "report in the result area" reportShown

timeout 120 "$wine" "$build/quarrow-cli.exe" -n 100 "$(winPath "$tree")" </dev/null 2>/dev/null |
  tr -d '\r' >"$work/cli.txt"
diff -u "$work/cli.txt" "$work/memo.txt" >&2 ||
  fail "the result area's report differs from quarrow-cli.exe's"
key ctrl+Home
import -window "$window" "$build/screenshot-windows.png"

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

# A click on the first line shows its file by its exact name; the menu of the second and of the
# fourth, from the keyboard, too.
xdotool mousemove --window "$window" 80 160 click 1
awaitThat "explorer.exe start for a click" recorded 1
key ctrl+Home Down Menu
awaitThat "menu from the Menu key" menuShown
key e
awaitThat "explorer.exe start from the line's menu" recorded 2
key ctrl+Home Down Down Down Menu
awaitThat "menu of the fourth line" menuShown
key e
awaitThat "explorer.exe start for the long path" recorded 3
printf '%s\n' "/select, $(shownPath "$tree/$control")" \
  "/select, \"$(shownPath "$tree/a,b/comma.dat")\"" "/select, $(shownPath "$deep/photo 😀.jpg")" \
  >"$work/expected.txt"
diff -u "$work/expected.txt" "$record" >&2 ||
  fail "explorer.exe was not started with /select, and the files' exact paths"

# Where Explorer cannot be started, the shell's code is told.
rm "$windowsFolder/explorer.exe"
xdotool mousemove --window "$window" 80 160 click 1
errorShown() { dumpWindow quarrow box.txt && grep -q 'Explorer error code' "$work/box.txt"; }
awaitThat "message box for a failed start of Explorer" errorShown
grep -q $'\tExplorer error code: 2 Explorer.exe not found$' "$work/box.txt" ||
  fail "the failed start of Explorer reads: $(grep 'Explorer error' "$work/box.txt")"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key Return
xdotool windowfocus --sync "$window"
sleep 0.3

# A right click on the second line puts the caret there and opens its menu: Copy Path.
xclip -selection clipboard -i </dev/null 2>/dev/null
xdotool mousemove --window "$window" 80 176 click 3
awaitThat "menu from a right click" menuShown
key p
pathCopied() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$(shownPath "$tree/a,b/comma.dat")" ]; }
awaitThat "second line's path on the clipboard after Copy Path from a right click's menu" pathCopied

# Move to Recycle Bin on the third line, from its menu opened by Shift+F10, after the question
# (Yes).
key ctrl+Home Down Down shift+F10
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
# Undo cannot bring the line back.
key ctrl+z
memoText >"$work/memo.txt"
grep -v 'été.txt' "$work/cli.txt" | diff -u - "$work/memo.txt" >&2 ||
  fail "the trashed file's line is in the report (or came back by Undo), or another line left it"

# A file of a path longer than 260 characters goes too (Wine's shell takes such paths).
key ctrl+Home Down Down shift+F10
awaitThat "menu of the long path's line" menuShown
key r
awaitThat "question before the move of the long path" questionShown
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^quarrow$' | head -1)"
key alt+y
longTrashed() { [ -f "$XDG_DATA_HOME/Trash/files/photo 😀.jpg" ] && [ ! -e "$deep/photo 😀.jpg" ]; }
awaitThat "file of the long path in the trash" longTrashed
xdotool windowfocus --sync "$window"
memoText >"$work/memo.txt"
grep -v -e 'été.txt' -e 'photo' "$work/cli.txt" | diff -u - "$work/memo.txt" >&2 ||
  fail "the long path's line is still in the report, or another line left it"

closeQuarrow ""

# At 96 pixels per inch the design is drawn smaller. Over a whole drive, Escape stops the run,
# whose report then shows and whose notice says so; closing during a run ends the program.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
startQuarrow "$build/quarrow.exe" 'Z:\'
clientSize 922 591 96
key Return
sleep 0.5
key Escape
key Tab Tab Tab
awaitThat "report of a stopped run" reportShown
dumpWindow 'Quarrow   V3.3' stopped.txt
# Z:\ is the whole Linux root, where folders may go while it is walked, or not open as listed:
# those count among the folders that could not be read.
grep -qE $'^106\tStatic\t0,574,922,17\t1\tStopped after [0-9,]+ files: the largest of those(; [0-9,]+ folders? could not be read)?$' \
  "$work/stopped.txt" || fail "the notice after a stop reads: $(grep '^106' "$work/stopped.txt")"
control stopped.txt 101 Button 396,12,296,22 1 "List largest files on selected drive"
control stopped.txt 105 Edit 27,122,863,442 1 "*"
import -window "$window" "$build/screenshot-windows-stopped.png"
key shift+Tab shift+Tab shift+Tab Return
sleep 0.5
closeQuarrow "when closed during a run"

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
  "of quarrow-cli.exe, Explorer with /select, from a click and from the menu, its error text," \
  "Copy Path, Move to Recycle Bin, Stop with Escape and its notice, closing during a run, a FOLDER" \
  "that is none"
