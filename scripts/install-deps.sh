#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev
  xdg-utils libglib2.0-bin
  libudev-dev usb-modeswitch eject ppp
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3-gammu
  libplist-dev libsecret-1-dev gnome-keyring dbus
  libmm-glib0 libmbim-glib4 libqmi-glib5 libqrtr-glib0 libgudev-1.0-0 libpolkit-gobject-1-0
  libtinyxml-dev mobile-broadband-provider-info
  fonts-dejavu-core
  xvfb imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
