#!/usr/bin/env bash
# Starts the LayoutBox demo. Installs what is missing and builds first. Where there is no
# display (neither DISPLAY nor WAYLAND_DISPLAY is set) it runs the demo headless instead: it
# presses "Set text to LayoutBox", writes a picture of the form and prints the picture's path.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

# An existing build folder keeps the build type it was made with.
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target project1 -j "$(nproc 2>/dev/null || echo 2)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    picture="$PWD/build/demo-screenshot.png"
    QT_QPA_PLATFORM=offscreen build/demo/project1 --screenshot "$picture"
    echo "No display: wrote a picture of the demo form to $picture"
else
    exec build/demo/project1 "$@"
fi
