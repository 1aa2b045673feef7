#!/bin/sh
# Installs, builds and runs the whole test suite.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest -j "$(nproc)" --output-on-failure
