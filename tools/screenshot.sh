#!/usr/bin/env bash
# Shows the window offscreen during a run over a made-up tree and saves docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

cmake -S . -B "$build" -G Ninja -DQUARROW_WITH_TESTS=ON
cmake --build "$build" --target ui_screenshot
mkdir -p docs
# A screen wide enough for the window at its design size.
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/ui/screens/wide.json" "$build/tests/ui_screenshot" docs/screenshot.png
echo "saved docs/screenshot.png"
