# The Debian packages the build, the tests and the window need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
# Liberation Sans stands in for Arial, DejaVu Sans Mono gives the report its fixed columns.
FONT_PACKAGES=(fonts-liberation2 fonts-dejavu-core)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus "${FONT_PACKAGES[@]}"
  libfuse3-dev fuse3)
# The checks of test.sh beyond the suite: formatting, and fuzzing with clang's libFuzzer.
CHECK_PACKAGES=(clang-format clang-14 libclang-rt-14-dev libfuzzer-14-dev)
RUN_PACKAGES=(xdg-utils "${FONT_PACKAGES[@]}")
# The terminal front end's tests: a JSON parser, and seccomp to take a filesystem feature away.
TEST_PACKAGES+=(nlohmann-json3-dev libseccomp-dev)
