# The Debian packages the build, the tests and the window need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libblkid-dev)
# Liberation Sans stands in for Arial, DejaVu Sans Mono gives the report its fixed columns.
FONT_PACKAGES=(fonts-liberation2 fonts-dejavu-core)
# Qt's SVG plugins draw the window's icon: part of libqt6svg6 in Debian 12, a package of their own
# from Debian 13 on.
SVG_PACKAGES=(libqt6svg6)
if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" != 12 ]; then
  SVG_PACKAGES+=(qt6-svg-plugins)
fi
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus "${SVG_PACKAGES[@]}" "${FONT_PACKAGES[@]}")
# pkexec asks the desktop's authorisation for "List as administrator"; the tests run polkitd on a
# private system bus.
RUN_PACKAGES=(xdg-utils pkexec "${SVG_PACKAGES[@]}" "${FONT_PACKAGES[@]}")
TEST_PACKAGES+=(pkexec polkitd)
# The fault-injecting filesystem of the tests.
TEST_PACKAGES+=(libfuse3-dev fuse3)
# The checks of test.sh beyond the suite: formatting, and fuzzing with clang's libFuzzer.
CHECK_PACKAGES=(clang-format clang-14 libclang-rt-14-dev libfuzzer-14-dev)
# Each source includes what it uses (tests/check-includes.sh).
CHECK_PACKAGES+=(iwyu)
# The terminal front end's tests: a JSON parser, and seccomp to take a filesystem feature away.
TEST_PACKAGES+=(nlohmann-json3-dev libseccomp-dev)
# man renders the manual pages that a test compares with --help.
TEST_PACKAGES+=(man-db)
# The zone files of the tests that date files across changes of summer time.
TEST_PACKAGES+=(tzdata)
# The window's accessibility test: a virtual X server, the accessibility bus and its Python client.
TEST_PACKAGES+=(xvfb at-spi2-core python3-pyatspi)
# Looking at the window by hand: under X with and without a window manager, and under a headless
# Wayland compositor.
LOOK_PACKAGES=(xvfb xdotool imagemagick openbox weston qt6-wayland)
# Sourced by package.sh too: the package tools (dpkg-shlibdeps, and file, which CPack uses to find
# the programs) and the icon renderer; and by tools/check-package.sh: the package's checkers.
PACKAGING_PACKAGES=(dpkg-dev file librsvg2-bin)
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream man-db)
# The polkit action is checked against polkit's own document type.
PACKAGE_CHECK_PACKAGES+=(libxml2-utils polkitd)
# The install check puts the package beside a file manager, whose place as the program for folders
# it must not take; gio tells that place as the desktop sees it.
INSTALL_CHECK_PACKAGES=(pcmanfm libglib2.0-bin)
# The Windows build of the terminal front end, its tests under Wine, and the locale both builds
# report in when their walks are compared.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest locales)
# The Windows window driven under a virtual X display: keys and clicks, its report read back
# through the clipboard Wine shares with X, and a screenshot.
WINDOWS_PACKAGES+=(xvfb xdotool xclip imagemagick)
# Wine finds Arial and Courier New among these, so that the window's lines are where the clicks go.
WINDOWS_PACKAGES+=("${FONT_PACKAGES[@]}")
# The window's icon, drawn from its picture.
WINDOWS_PACKAGES+=(librsvg2-bin)
# The Windows installer, built and read by msitools.
WINDOWS_PACKAGING_PACKAGES=(msitools wixl)
# The desktop's own trash tool, gio, against which the trash rules are checked.
TEST_PACKAGES+=(libglib2.0-bin)
# A fresh Debian of another release for tools/check-debian-release.sh and check-fresh-install.sh.
RELEASE_CHECK_PACKAGES=(debootstrap)
# Unicode's data files, against which the characters a name is shown without are checked, and the
# locale sources from which a test builds a locale with digits of several bytes.
TEST_PACKAGES+=(unicode-data locales)
