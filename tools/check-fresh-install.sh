#!/usr/bin/env bash
# Makes a fresh minimal Debian 12 with debootstrap in a scratch folder and runs tools/check-install.sh
# on a quarrow package inside it: the package installs with apt on a system that has nothing else, its
# programs start, and a purge leaves nothing. Needs root and Debian's mirror (the one the host's apt
# sources name, else debootstrap's own); takes a few minutes.
# Usage: tools/check-fresh-install.sh dist/quarrow_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
package="$(realpath "$1")"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-fresh-install: run as root (debootstrap and chroot need it)" >&2
  exit 1
fi
source tools/debian-system.sh

# Nothing is mounted inside, so removing the folder cannot reach the host's files.
system=$(mktemp -d /var/tmp/quarrow-fresh.XXXXXX)
chmod 755 "$system"  # the system's root, which apt's own user must pass through
trap 'rm -rf --one-file-system "$system"' EXIT
debian_system bookworm "$system"
cp "$package" tools/check-install.sh "$system/tmp/"
chroot "$system" apt-get update -q
chroot "$system" /tmp/check-install.sh "/tmp/${package##*/}"
echo "installed, started and purged on a fresh Debian 12: ${package##*/}"
