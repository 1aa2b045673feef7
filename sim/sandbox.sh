#!/bin/bash
# Lays out a sandbox root for the station and runs it there against the simulators.
#   sim/sandbox.sh [--root DIR] [--build DIR] [--layout-only]
# The root gets the settings partition, virtual screen and GPIO files, font links and stand-in
# commands; the station's log goes to DIR/zorvel.log. Ctrl-C stops the station by its process id.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
root="$repo/sandbox"
build="$repo/build"
layout_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --layout-only) layout_only=1; shift ;;
    *) echo "usage: $0 [--root DIR] [--build DIR] [--layout-only]" >&2; exit 2 ;;
  esac
done
mkdir -p "$root"
root=$(cd "$root" && pwd)
[ -d "$build" ] && build=$(cd "$build" && pwd)

layout() {
  mkdir -p "$root"/{opt/set,opt/fonts,opt/Zorvel,etc/network,dev,tmp,bin,work} \
           "$root/usr/share/fonts/truetype/dejavu" "$root/usr/bin"
  [ -f "$root/etc/network/interfaces" ] || cat > "$root/etc/network/interfaces" <<'NET'
auto lo
iface lo inet loopback

auto eth0
iface eth0 inet static
address 192.168.1.50
netmask 255.255.255.0
gateway 192.168.1.1
dns-nameservers 192.168.1.1
NET
  [ -f "$root/dev/fb0" ] || truncate -s $((800 * 480 * 4)) "$root/dev/fb0"
  [ -f "$root/dev/mem" ] || truncate -s 0 "$root/dev/mem"
  [ -e "$root/dev/tty0" ] || : > "$root/dev/tty0"
  [ -e "$root/opt/good" ] || : > "$root/opt/good"
  for f in /usr/share/fonts/truetype/dejavu/*.ttf; do
    ln -sf "$f" "$root/usr/share/fonts/truetype/dejavu/"
  done
  ln -sf /usr/share/fonts/truetype/paratype/PTS55F.ttf "$root/opt/fonts/PTS55F_W.ttf"
  ln -sf /usr/share/fonts/truetype/paratype/PTS75F.ttf "$root/opt/fonts/PTS75F_W.ttf"
  cp -f "$here"/bin/* "$root/bin/"
  cp -f "$here"/bin/* "$root/usr/bin/"
  chmod +x "$root"/bin/* "$root"/usr/bin/*
  for s in "$here"/opt/*; do [ -e "$s" ] && cp -rf "$s" "$root/opt/"; done
  # Tables and pictures that come with the system.
  for f in "$here"/data/*; do [ -e "$f" ] && { [ -e "$root/opt/set/$(basename "$f")" ] || cp "$f" "$root/opt/set/"; }; done
  for f in "$build"/assets/*.png; do [ -e "$f" ] && cp -f "$f" "$root/work/"; done
  return 0
}

layout
[ "$layout_only" = 1 ] && { echo "$root"; exit 0; }
# A bank in which the amplifier operates, so that the meters of a watched station move (tests lay
# out without it and see the factory table).
for f in "$here"/demo/*; do [ -e "$f" ] && { [ -e "$root/opt/set/$(basename "$f")" ] || cp "$f" "$root/opt/set/"; }; done

export ZORVEL_ROOT="$root"
export PATH="$root/bin:$PATH"
export ZORVEL_LOG_STDERR=1
pids=()
stop_all() {
  [ -n "${station:-}" ] && kill -TERM "$station" 2>/dev/null && wait "$station" 2>/dev/null || true
  for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
}
trap stop_all INT TERM EXIT
# Simulators register themselves in sim/start.d: each script there starts one peer and echoes its pid.
for s in "$here"/start.d/*.sh; do
  [ -e "$s" ] || continue
  pid=$(ROOT="$root" BUILD="$build" bash "$s")
  pids+=("$pid")
done
cd "$root/work"
echo "sandbox: $root (log: $root/zorvel.log)"
"$build/zorvel" > "$root/zorvel.log" 2>&1 &
station=$!
echo "station running as pid $station; Ctrl-C stops it"
# The virtual screen as a picture, rewritten every second.
"$build/screenwatch" --out "$root/screen.png" --every 1000 2> "$root/tmp/screenwatch.log" &
pids+=("$!")
echo "screen: $root/screen.png (rewritten every second)"
[ -p "$root/tmp/ampsim.ctl" ] && echo "amplifier: echo \"drive 5\" > $root/tmp/ampsim.ctl (see sim/README.md)"
wait "$station" || true
station=""
