#!/bin/bash
# Builds the page pictures and writes a review snapshot of each page with the station's own drawing
# over it (sample telemetry):  scripts/gfx-snapshots.sh [build dir] [output dir]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
out=${2:-$build/snapshots}
cmake --build "$build" --target assets gfx_snapshots >/dev/null
mkdir -p "$out"
"$build/gfx_snapshots" "$build/assets" "$out"
