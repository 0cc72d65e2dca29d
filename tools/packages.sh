# The Debian packages the build, the tests and the window need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus)
RUN_PACKAGES=(xdg-utils)
