# The Debian packages the build, the tests and the window need; sourced by run.sh, test.sh and
# package.sh.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
# Liberation Sans stands in for Arial, DejaVu Sans Mono gives the report its fixed columns.
FONT_PACKAGES=(fonts-liberation2 fonts-dejavu-core)
# man-db renders the manual pages whose options a test compares with --help.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus man-db "${FONT_PACKAGES[@]}")
RUN_PACKAGES=(xdg-utils "${FONT_PACKAGES[@]}")
# ./package.sh: the package tools (dpkg-shlibdeps, and file, which CPack uses to find the programs)
# and the icon renderer; tools/check-package.sh: the checkers.
PACKAGING_PACKAGES=(dpkg-dev file librsvg2-bin)
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream man-db)
