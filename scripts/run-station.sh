#!/bin/sh
# Installs, builds and runs the station in a sandbox against the simulators (Ctrl-C stops it).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec bash sim/sandbox.sh "$@"
