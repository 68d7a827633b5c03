#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
# With --sanitize it builds into build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite there too.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [[ "${1:-}" == "--sanitize" ]]; then
  scripts/build.sh build-asan -DPW_SANITIZE=ON -DPW_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
