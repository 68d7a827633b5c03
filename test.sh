#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test and the
# short end-to-end audio check, then builds and runs the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/. With --quick
# only the first run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
# What the speakers get from the real game: start a match, 10 s, close (about 30 s).
tools/e2e/audio_check.sh --short build
if [[ "${1:-}" != "--quick" ]]; then
  scripts/build.sh build-asan -DPW_SANITIZE=ON -DPW_BUILD_BENCH=OFF
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
