#!/usr/bin/env bash
# Fails when the options a manual page describes and the options a program's --help names differ.
# Usage: tools/check-man-options.sh PAGE PROGRAM
set -euo pipefail
page="$1"
program="$2"

# A short option is a hyphen and one letter standing alone; a long one is two hyphens and a word.
option_names() {
  grep -oE '(^|[^A-Za-z0-9-])(-[A-Za-z]([^A-Za-z0-9-]|$)|--[a-z][a-z0-9-]*)' |
    sed -E 's/^[^-]*//; s/[^A-Za-z0-9-]$//' | sort -u
}

# Without a display the window program must still print its help and walk nothing.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" --help) || {
  echo "$program --help failed (exit status $?)" >&2
  exit 1
}
from_help=$(option_names <<<"$help")
from_page=$(LC_ALL=C MANWIDTH=200 man -l "$page" | awk '/^[A-Z]/ { in_options = ($0 == "OPTIONS") } in_options' |
  option_names)

if [ "$from_help" != "$from_page" ]; then
  echo "options of $program --help and of $page differ (< --help only, > page only):" >&2
  diff <(echo "$from_help") <(echo "$from_page") | grep '^[<>]' >&2
  exit 1
fi
