#!/bin/bash
# Starts the amplifier simulator on the station's amplifier port (LinPort, /dev/ttyAMA0) and echoes
# its pid. Control: echo "drive 5" > $ROOT/tmp/ampsim.ctl; state: $ROOT/tmp/ampsim.state.
set -euo pipefail
mkdir -p "$ROOT/dev" "$ROOT/tmp"
"$BUILD/ampsim" --link "$ROOT/dev/ttyAMA0" --control "$ROOT/tmp/ampsim.ctl" \
  --state "$ROOT/tmp/ampsim.state" > "$ROOT/tmp/ampsim.out" 2> "$ROOT/tmp/ampsim.log" &
pid=$!
for _ in $(seq 1 100); do
  [ -L "$ROOT/dev/ttyAMA0" ] && [ -p "$ROOT/tmp/ampsim.ctl" ] && break
  sleep 0.02
done
echo "$pid"
