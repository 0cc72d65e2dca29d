#!/usr/bin/env bash
# Makes a fresh minimal Debian of the release named (bookworm, trixie, ...) with debootstrap, copies
# this checkout into it, installs there what test.sh installs for the build and the suite, and runs
# inside it: the build with warnings as errors and the whole ctest suite, the threaded code's tests
# under ThreadSanitizer (tests/run-tsan.sh) and the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (tests/run-asan.sh). The formatting, fuzzing, package and Windows checks
# of test.sh depend on tool versions pinned for the host and are left to it.
# The system has /proc, /sys, /dev/pts and /dev/shm but the host's /dev is not bound in, as in
# Debian's own package builds: tests that need /dev/fuse or a session bus skip there.
# Needs root and Debian's mirror (the one the host's apt sources name, else debootstrap's own);
# takes ten minutes or more. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL are passed in.
# Usage: tools/check-debian-release.sh RELEASE [FOLDER]
# With FOLDER the system is made there and kept, and a later run with the same FOLDER reuses it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/check-debian-release.sh RELEASE [FOLDER]" >&2
  exit 2
fi
release="$1"
if [ "$(id -u)" -ne 0 ]; then
  echo "check-debian-release: run as root (debootstrap, chroot and mount need it)" >&2
  exit 1
fi
source tools/debian-system.sh

if [ $# -eq 2 ]; then
  mkdir -p "$2"
  system="$(realpath "$2")"
  keep=1
else
  system="$(mktemp -d /var/tmp/quarrow-release.XXXXXX)"
  # The system's root: the tests' other users and apt's own must be able to pass through it.
  chmod 755 "$system"
  keep=0
fi

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || umount -l "${mounted[i]}" || true
  done
  # Removed only when nothing is mounted below it any more, so the host's files stay out of reach.
  if [ "$keep" -eq 0 ]; then
    if findmnt -rn -o TARGET | grep -q "^$system/"; then
      echo "check-debian-release: still mounted below $system; left in place" >&2
    else
      rm -rf --one-file-system "$system"
    fi
  fi
}
trap cleanup EXIT
mount_in() {
  local target="$system$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

if [ ! -x "$system/usr/bin/apt-get" ]; then
  debian_system "$release" "$system"
fi
mount_in /proc -t proc proc
mount_in /sys -t sysfs -o ro sysfs
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in /tmp -t tmpfs -o mode=1777 tmpfs

# The checkout as it is, uncommitted changes included, without build folders or other ignored files.
rm -rf --one-file-system "$system/src"
mkdir -p "$system/src/quarrow"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$system/src/quarrow"

inside() {
  chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
}
inside bash -euo pipefail -c '
  cd /src/quarrow
  source tools/packages.sh
  tools/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  echo "== $(. /etc/os-release; echo "$PRETTY_NAME"), $(g++ --version | head -n 1)"
  cmake -S . -B build -G Ninja -DQUARROW_WITH_TESTS=ON -DQUARROW_WITH_BENCH=ON -DQUARROW_WERROR=ON
  cmake --build build
  ctest --test-dir build --output-on-failure
  tests/run-tsan.sh
  tests/run-asan.sh
'
echo "built and passed the suite on a fresh Debian $release"
