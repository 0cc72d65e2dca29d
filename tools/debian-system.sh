# Sourced by the scripts that make a fresh Debian with debootstrap (as root): installs what that
# needs, and gives debian_system RELEASE FOLDER, a minimal Debian of RELEASE made in FOLDER from the
# Debian archive that this machine's apt sources name (as apt last read it), else from
# debootstrap's own default.
source tools/packages.sh
tools/install-packages.sh "${RELEASE_CHECK_PACKAGES[@]}"

debian_mirror() {
  apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk -F'|' '$1 == "Debian" && $2 == "Debian" { print $3; exit }'
}

debian_system() {
  local mirror
  mirror="$(debian_mirror)"
  debootstrap --variant=minbase "$1" "$2" ${mirror:+"$mirror"}
}
