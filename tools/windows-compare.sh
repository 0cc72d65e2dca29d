#!/usr/bin/env bash
# Walks one generated tree with the Linux build (in $1) and with the Windows build (in $2) under
# Wine, which the caller has set up, and fails unless both give the same report and the same CSV,
# Windows paths (z:\...) turned into Linux paths. Both run in UTC and in Brazilian Portuguese, a
# locale whose separators and short date read alike in glibc and in Wine (German dates do not).
set -euo pipefail
linux="$1"
windows="$2"
wine=(timeout 300 /usr/lib/wine/wine64)
locale=pt_BR.UTF-8

if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  localedef -i pt_BR -f UTF-8 "$locale"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
"$linux/bench/tree-gen" "$tree" 20000 7 >/dev/null
# Wine cannot open names that hold a character Windows forbids: each becomes '_'.
find "$tree" -depth -name '*[\"*:<>?|\\]*' -print0 |
  while IFS= read -r -d '' path; do
    name="$(basename "$path")"
    mv "$path" "$(dirname "$path")/${name//[\"*:<>?|\\]/_}"
  done

export LC_ALL="$locale" TZ=UTC
"$linux/quarrow-cli" -n 100000 --csv "$work/linux.csv" "$tree" >"$work/linux.txt" 2>"$work/linux.err"

# The Windows build walks twice, with folders read ahead on several threads and on the walk's own
# thread, and saves to one name twice, so that the second save replaces a file. The tree is named
# as a user may type it; the report names its files as Windows shows them (z:\...).
winTree="Z:$tree"
winCsv="z:$(printf '%s' "$work/windows.csv" | tr / '\\')"
for workers in default 0; do
  options=()
  [ "$workers" = default ] || options=(-j "$workers")
  "${wine[@]}" "$windows/quarrow-cli.exe" "${options[@]}" -n 100000 --csv "$winCsv" "$winTree" \
    </dev/null >"$work/windows-$workers.txt" 2>"$work/windows.err" ||
    { echo "quarrow-cli.exe failed (-j $workers): exit $?"; cat "$work/windows.err"; exit 1; }
  cp "$work/windows.csv" "$work/windows-$workers.csv"
done

# Neither sizes nor dates hold a '\', and no name in the tree does.
toLinux() { sed -e 's|z:\\|/|' -e 's|\\|/|g' "$@"; }
# Files of one size and date are ranked by their paths, where '\' and '/' sort apart from other
# characters: within such a tie the order may differ between the systems, nothing else may. $3
# reads the keys off the lines (NUL-ended records with -z).
sameRanking() {
  local zero=()
  [ "${4:-}" = -z ] && zero=(-z)
  cmp -s <(sort "${zero[@]}" "$1") <(sort "${zero[@]}" "$2") &&
    cmp -s <(sed "${zero[@]}" -e "$3" "$1") <(sed "${zero[@]}" -e "$3" "$2")
}
reportKeys='s/^\([^,]*,[^,]*\),.*/\1/'
status=0
for workers in default 0; do
  toLinux "$work/windows-$workers.txt" >"$work/windows-translated.txt"
  toLinux "$work/windows-$workers.csv" >"$work/windows-translated.csv"
  for kind in txt csv; do
    if ! sameRanking "$work/linux.$kind" "$work/windows-translated.$kind" "$reportKeys"; then
      echo "The Windows build's $kind (-j $workers) differs from the Linux build's:"
      diff "$work/linux.$kind" "$work/windows-translated.$kind" | head -20
      status=1
    fi
  done
done
# The other outputs of the whole tree: the space on disk, JSON (whose strings double each '\') and
# NUL-ended records.
for output in on-disk json null; do
  "$linux/quarrow-cli" -n 100000 "--$output" "$tree" >"$work/linux.$output" 2>/dev/null
  "${wine[@]}" "$windows/quarrow-cli.exe" -n 100000 "--$output" "$winTree" </dev/null \
    >"$work/windows.$output" 2>"$work/windows.err" ||
    { echo "quarrow-cli.exe --$output failed: exit $?"; cat "$work/windows.err"; exit 1; }
  case "$output" in
    on-disk) toLinux "$work/windows.$output" ;;
    json) sed -e 's|z:\\\\|/|g' -e 's|\\\\|/|g' "$work/windows.$output" ;;
    null) sed -z -e 's|\tz:\\|\t/|' -e 's|\\|/|g' "$work/windows.$output" ;;
  esac >"$work/windows-translated.$output"
  case "$output" in
    on-disk) keys=("$reportKeys") ;;
    json) keys=('s/, "mtime".*//') ;;
    null) keys=('s/\t.*//' -z) ;;
  esac
  if ! sameRanking "$work/linux.$output" "$work/windows-translated.$output" "${keys[@]}"; then
    echo "The Windows build's --$output output differs from the Linux build's:"
    diff -a "$work/linux.$output" "$work/windows-translated.$output" | head -10
    status=1
  fi
done

# A few calls more, each answered alike: a folder named in Cyrillic (Windows hands programs their
# arguments in the ANSI code page, where it has no letters), and wrong calls with their exit codes.
cyrillic="$(find "$tree" -name 'папка*' -type d | head -1)"
[ -n "$cyrillic" ]
relative="${cyrillic#"$work/"}"
calls=(
  "-n|5|$relative"
  "-n|3|--csv|missing/out.csv|tree"
  "no-such-folder"
  "-j|many|tree"
)
cd "$work"
for call in "${calls[@]}"; do
  IFS='|' read -r -a args <<<"$call"
  linuxCode=0
  windowsCode=0
  "$OLDPWD/$linux/quarrow-cli" "${args[@]}" >linux.out 2>linux.err || linuxCode=$?
  "${wine[@]}" "$OLDPWD/$windows/quarrow-cli.exe" "${args[@]}" </dev/null >windows.out 2>windows.err ||
    windowsCode=$?
  toLinux windows.out >windows-translated.out
  messages() { grep -v '^Run time' "$1" | tr -d '\r' || true; }
  if [ "$linuxCode" -ne "$windowsCode" ] || ! cmp -s linux.out windows-translated.out ||
    [ "$(messages linux.err)" != "$(messages windows.err)" ]; then
    echo "quarrow-cli ${args[*]}: exit $linuxCode on Linux, $windowsCode on Windows"
    diff linux.out windows-translated.out | head -5
    cat linux.err windows.err
    status=1
  fi
done
cd "$OLDPWD"

if [ -n "$(find "$work" -maxdepth 1 -name '.quarrow-*')" ]; then
  echo "A save of the Windows build left a temporary file behind."
  status=1
fi
lines=$(($(wc -l <"$work/linux.txt") - 2))
[ "$status" -eq 0 ] && echo "Windows build under Wine: the same report, CSV, JSON and records as the Linux build" \
  "($lines files), the same answers to ${#calls[@]} calls more"
exit "$status"
