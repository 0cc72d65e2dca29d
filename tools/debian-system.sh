# Sourced by the scripts that make a fresh Debian with debootstrap.
# debian_mirror prints the Debian archive that this machine's apt sources name (as apt last read
# it), or nothing, in which case debootstrap takes its own default.
debian_mirror() {
  apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk -F'|' '$1 == "Debian" && $2 == "Debian" { print $3; exit }'
}
