#!/bin/sh
# Installs the Debian 12 packages the game needs to build and run (and clang with its runtime for the
# fuzz targets, and the validators the install test runs on the menu entry), only those that are missing.
# Uses sudo when not run as root.
set -e
PKGS="build-essential cmake pkg-config libsdl2-dev libbullet-dev libimgui-dev libopenal-dev libopenal1
libsqlite3-dev zlib1g-dev nlohmann-json3-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev libgles-dev libegl-dev
libegl-mesa0 libgl1-mesa-dri libgbm1 xdg-utils python3 clang libclang-rt-14-dev desktop-file-utils appstream"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  exit 0
fi
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
