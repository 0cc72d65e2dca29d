#!/usr/bin/env bash
# Installs a quarrow package with apt as a user would (Recommends included), checks that the program
# for folders stays what it was, tries the installed programs, purges it, and fails when any of its files or its state stays behind. What the install
# brought along is purged too, so the machine is left as it was. Refuses to run where quarrow is
# installed already.
# Usage: tools/check-install.sh dist/quarrow_VERSION_ARCH.deb
set -euo pipefail
package="$(realpath "$1")"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
dpkg_status() {
  dpkg-query -W -f='${db:Status-Status}' quarrow 2>/dev/null || true
}
if [ -n "$(dpkg_status)" ] && [ "$(dpkg_status)" != not-installed ]; then
  echo "check-install: quarrow is installed on this machine; not touching it" >&2
  exit 1
fi

files=$(dpkg-deb -c "$package" | awk '$6 !~ /\/$/ { sub(/^\./, "", $6); print $6 }')

# New packages only: one that the install upgrades stays.
brought=$(apt-get install -s -q "$package" | awk '$1 == "Inst" && $2 != "quarrow" && $3 !~ /^\[/ { print $2 }')

# The program for folders, as xdg-open and GIO find it.
folder_default() {
  echo "xdg-mime: $(xdg-mime query default inode/directory 2>/dev/null || true)"
  echo "gio: $(gio mime inode/directory 2>/dev/null | sed -n 's/^Default application for .*: //p' || true)"
}
folders_before=$(folder_default)

DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "$package"
status=0
folders_after=$(folder_default)
if [ "$folders_after" != "$folders_before" ] || [[ "$folders_after" == *org.quarrow.Quarrow* ]]; then
  echo "check-install: installing quarrow changed the program for folders:" >&2
  echo "before: $folders_before" >&2
  echo "after:  $folders_after" >&2
  status=1
fi
/usr/bin/quarrow-cli --help >/dev/null || { echo "check-install: the installed quarrow-cli does not start" >&2; status=1; }
# A window that is still up after a few seconds has found its libraries and its Qt plugins.
QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/quarrow >/dev/null 2>&1 || [ $? -eq 124 ] ||
  { echo "check-install: the installed quarrow does not start" >&2; status=1; }
if command -v man >/dev/null; then
  man -w quarrow-cli >/dev/null || { echo "check-install: man does not find quarrow-cli(1)" >&2; status=1; }
fi
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -q quarrow $brought

while read -r file; do
  if [ -e "$file" ]; then
    echo "check-install: $file is still there after the purge" >&2
    status=1
  fi
done <<<"$files"
for left in /usr/share/doc/quarrow /var/lib/dpkg/info/quarrow.list; do
  if [ -e "$left" ]; then
    echo "check-install: $left is still there after the purge" >&2
    status=1
  fi
done
if [ -n "$(dpkg_status)" ] && [ "$(dpkg_status)" != not-installed ]; then
  echo "check-install: dpkg still knows quarrow after the purge" >&2
  status=1
fi
exit "$status"
