#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
if [[ -x build/picture-warriors ]]; then
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: run it under a virtual display with  xvfb-run -a build/picture-warriors  or use the terminal tool  build/warrior --help" >&2
    exit 1
  fi
  exec build/picture-warriors "$@"
fi
exec build/warrior --help
