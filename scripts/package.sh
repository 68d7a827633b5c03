#!/usr/bin/env bash
# Builds the Debian package of the game, picture-warriors_VERSION_ARCH.deb:
# a Release build with Debian's hardening flags into build-package/ (or the
# folder given as $1), without tests or benchmarks, then CPack's DEB generator.
# Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

# Debian's compiler and linker flags (stack protector, fortified functions,
# read-only relocations, immediate binding); CMake reads CFLAGS, CXXFLAGS and
# LDFLAGS when it first configures a folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/picture-warriors_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/picture-warriors_*.deb
