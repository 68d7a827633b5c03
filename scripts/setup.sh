#!/usr/bin/env bash
# Installs what the game, its tests and its benchmarks need on Debian 12 and
# skips what is already there. Runs apt-get as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-qpa-plugins libgl-dev qt6-translations-l10n
  libfluidsynth-dev fluid-soundfont-gm libasound2-dev
  libpulse-dev libcanberra-dev libcanberra-pulse sound-theme-freedesktop
  pulseaudio pulseaudio-utils libasound2-plugins
  libjpeg62-turbo-dev libgif-dev libpng-dev libwebp-dev libheif-dev libdav1d-dev libtiff-dev qt6-image-formats-plugins
  fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils xclip imagemagick openbox wmctrl libx11-dev
  help2man man-db desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
