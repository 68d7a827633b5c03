#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test, then
# does the same with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/. With --quick only the first run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [[ "${1:-}" != "--quick" ]]; then
  scripts/build.sh build-asan -DPW_SANITIZE=ON -DPW_BUILD_BENCH=OFF
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
