#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian, the desktop entry, the
# AppStream metadata, the manual pages, and the files it holds.
# With QUARROW_CHECK_INSTALL=1 it also installs the package with apt and purges it again (as root, and
# only where quarrow is not installed already).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
tools/install-packages.sh "${PACKAGE_CHECK_PACKAGES[@]}"

failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

package=$(./package.sh | tail -n 1)
echo "checking $package"

# Lintian refuses nothing but errors and warnings; it also says so when it runs as root.
lintian --fail-on error,warning "$package" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian reports errors or warnings"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"
listing=$(dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./||')

for path in usr/bin/quarrow usr/bin/quarrow-cli \
  usr/share/applications/org.quarrow.Quarrow.desktop \
  usr/share/metainfo/org.quarrow.Quarrow.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.quarrow.Quarrow.svg \
  usr/share/icons/hicolor/48x48/apps/org.quarrow.Quarrow.png \
  usr/share/man/man1/quarrow.1.gz usr/share/man/man1/quarrow-cli.1.gz \
  usr/share/doc/quarrow/copyright usr/share/doc/quarrow/changelog.gz \
  usr/libexec/quarrow/quarrow-admin-list \
  usr/share/polkit-1/actions/org.quarrow.quarrow.list-as-admin.policy; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done

# The polkit action runs the packaged helper, asks an active session for the administrator's
# password and allows nothing to any other session.
policy="$contents/usr/share/polkit-1/actions/org.quarrow.quarrow.list-as-admin.policy"
# (Its document type is given by address; the installed copy is the one checked against.)
sed '/<!DOCTYPE/,/>$/d' "$policy" | xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd - ||
  fail "the polkit action is no valid policy"
grep -qF '<annotate key="org.freedesktop.policykit.exec.path">/usr/libexec/quarrow/quarrow-admin-list</annotate>' \
  "$policy" || fail "the polkit action does not run the packaged helper"
for setting in '<allow_any>no</allow_any>' '<allow_inactive>no</allow_inactive>' \
  '<allow_active>auth_admin_keep</allow_active>'; do
  grep -qF "$setting" "$policy" || fail "the polkit action lacks $setting"
done
[ ! -u "$contents/usr/libexec/quarrow/quarrow-admin-list" ] || fail "the helper must not be setuid"

desktop-file-validate "$contents/usr/share/applications/org.quarrow.Quarrow.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.quarrow.Quarrow.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

# The way lintian renders pages, so that a warning here is one it would give.
for page in "$contents"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about ${page##*/}: $warnings"
done

# One version everywhere: the package, its changelog and the newest release of the metainfo.
version=$(dpkg-deb -f "$package" Version)
changelog_version=$(zcat "$contents/usr/share/doc/quarrow/changelog.gz" | sed -n '1s/^quarrow (\(.*\)).*/\1/p')
release_version=$(grep -m 1 -o '<release version="[^"]*"' \
  "$contents/usr/share/metainfo/org.quarrow.Quarrow.metainfo.xml" | cut -d '"' -f 2)
[ "$changelog_version" = "$version" ] || fail "changelog says $changelog_version, package $version"
[ "$release_version" = "$version" ] || fail "metainfo's newest release is $release_version, package $version"

# What the programs need at run time but do not link must be asked for.
relations=" $(dpkg-deb -f "$package" Depends Recommends |
  sed -E 's/^[A-Za-z-]+: //; s/\([^)]*\)//g; s/[,|]/ /g' | tr '\n' ' ') "
for needed in "${RUN_PACKAGES[@]}"; do
  [[ "$relations" == *" $needed "* ]] || fail "the package neither depends on nor recommends $needed"
done

# The README's line for people who build by hand names every package the build needs.
readme_line=$(grep -m 1 '^sudo apt install cmake ' README.md || true)
for needed in "${BUILD_PACKAGES[@]}"; do
  [[ "$readme_line " == *" $needed "* ]] || fail "README's build dependencies lack $needed"
done

if [ "${QUARROW_CHECK_INSTALL:-0}" = 1 ]; then
  tools/install-packages.sh "${INSTALL_CHECK_PACKAGES[@]}"
  tools/check-install.sh "$package" || fail "install and purge left something behind"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package checks passed: $package"
