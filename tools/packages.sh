# The Debian packages the build, the tests and the window need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libfuse3-dev)
# Liberation Sans stands in for Arial, DejaVu Sans Mono gives the report its fixed columns.
FONT_PACKAGES=(fonts-liberation2 fonts-dejavu-core)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus "${FONT_PACKAGES[@]}" fuse3)
RUN_PACKAGES=(xdg-utils "${FONT_PACKAGES[@]}")
