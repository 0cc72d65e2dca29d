# Sourced by the scripts that drive Windows programs under Wine: a virtual X display and a Wine
# prefix of their own (wine-prefix.sh), both ended when the script exits, and the steps that drive
# the window. Set WINEPREFIX before sourcing; $work is a fresh temporary folder, removed at the
# exit.
work="$(mktemp -d)"
xvfb=""
endSession() {
  if declare -F endWine >/dev/null; then
    endWine
  fi
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap endSession EXIT

fail() {
  echo "$failPrefix: $*" >&2
  exit 1
}
# A path as Windows programs under Wine name it, and as the report shows it (drive letter small).
winPath() { printf 'Z:%s' "$1" | tr / '\\'; }
shownPath() { printf 'z:%s' "$1" | tr / '\\'; }
reg() { timeout 60 "$wine" reg add "$@" /f </dev/null >/dev/null 2>&1; }

# A display of its own, at a size that holds the window's design at 120 pixels per inch.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The prefix and its one server (see wine-prefix.sh), started on this display.
source tools/wine-prefix.sh

# Starts the window program $1 with the arguments after it and waits for its window: $quarrow,
# $window.
startQuarrow() {
  local program="$1"
  shift
  timeout 120 "$wine" "$program" "$@" </dev/null >/dev/null 2>&1 &
  quarrow=$!
  window=""
  for _ in $(seq 600); do
    window="$(xdotool search --onlyvisible --name '^Quarrow   V[0-9.]+$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    kill -0 "$quarrow" 2>/dev/null || fail "quarrow.exe ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled 'Quarrow   V...' opened"
  xdotool windowfocus --sync "$window"
  sleep 0.5
}
# Fails unless the window's client area is $1 x $2 (at $3 pixels per inch).
clientSize() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] ||
    fail "the client area is ${WIDTH}x$HEIGHT, not $1x$2 at $3 pixels per inch"
}
# Ends quarrow.exe as a user does (Alt+F4); it must end well, and in time.
closeQuarrow() {
  key alt+F4
  local status=0
  wait "$quarrow" || status=$?
  [ "$status" -eq 0 ] || fail "quarrow.exe ended with $status $1"
}

# The controls of the shown window titled $1 (see tests/windows/DumpWindow.cpp), into $work/$2.
dumpWindow() {
  timeout 60 "$wine" "$build/tests/dump-window.exe" "$1" </dev/null 2>/dev/null | tr -d '\r' \
    >"$work/$2"
}
# Fails unless $work/$1 lists the control $2 of class $3, its place beginning with $4, shown ($5 1)
# or hidden (0), with the text $6 (any text for *).
control() {
  awk -F '\t' -v id="$2" -v kind="$3" -v place="$4" -v shown="$5" -v text="$6" \
    '$1 == id && $2 == kind && index($3, place) == 1 && $4 == shown && (text == "*" || $5 == text) { found = 1 }
     END { exit !found }' "$work/$1" ||
    fail "no control $2 ($3) at $4, shown $5, reading '$6', in: $(grep "^$2	" "$work/$1" | cut -c -200)"
}
# Keys pressed in the window that has the focus.
key() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}
# Waits until the command after $1 (what is awaited) succeeds, for at most 20 seconds.
awaitThat() {
  local what="$1"
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$quarrow" 2>/dev/null || fail "quarrow.exe ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what"
}
