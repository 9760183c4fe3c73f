#!/usr/bin/env bash
# Installs the system packages that building, testing and running need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation2
    libicu-dev fonts-noto-core fonts-noto-cjk fonts-thai-tlwg fonts-noto-color-emoji
    xvfb xdotool x11-apps x11-utils imagemagick
    libxcb-cursor0 python3
    qt6-base-private-dev
    at-spi2-core dbus dbus-x11 python3-pyatspi xclip
    orca speech-dispatcher speech-dispatcher-audio-plugins libao4 libglib2.0-bin
    liblitehtml-dev libfltk1.3-dev valgrind
    qt6-tools-dev libqt6opengl6-dev doxygen
)
if [ "${LAYOUTBOX_WITH_CLANG:-1}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
