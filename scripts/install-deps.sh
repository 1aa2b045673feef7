#!/bin/sh
# Installs the Debian packages the build, the tests and the sandbox need, when they are missing.
set -e
PKGS="build-essential cmake pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev \
libpng-dev libfreetype-dev libusb-1.0-0-dev libasound2-dev libopus-dev libssl-dev \
libglib2.0-dev libjpeg62-turbo-dev fonts-dejavu-core fonts-dejavu-extra fonts-paratype python3 valgrind"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
