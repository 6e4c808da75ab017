#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# This is the one place that names packages. It installs only what is missing:
# when everything is present it neither refreshes the package lists nor calls
# the installer.
set -euo pipefail

PACKAGES=(
  # toolchain, the compiler cache the build uses when it is there, and the
  # formatter that holds the house style (scripts/check_format.sh), and the
  # faster linker the build uses when it is there
  g++ cmake ninja-build pkg-config ccache clang-format lld
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # window, input and GL (Mesa's software drivers for offscreen and Xvfb runs)
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # images, fonts, geometry
  libfreetype-dev libpng-dev libdevil-dev libboost-dev
  # audio
  libopenal-dev libvorbis-dev
  # settings launcher dialog, and the GL loader it asks the driver through
  libgtk-3-dev libepoxy-dev
  # headless display for running the game without a screen
  xvfb xauth
  # fonts copied into the game folder
  fonts-dejavu-core fonts-dejavu-extra
)

die() { echo "setup: $*" >&2; exit 1; }

command -v apt-get >/dev/null 2>&1 || die "apt-get was not found; this script needs Debian 12 (or a system with apt-get)."
command -v dpkg-query >/dev/null 2>&1 || die "dpkg-query was not found; this script needs Debian 12."

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]] && sudo -v; then
  as_root=(sudo)
else
  die "installing ${missing[*]} needs root: run as root or as a user who may use sudo."
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q || die "apt-get update failed; check the network and the package sources, then run again."
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
  || die "apt-get could not install: ${missing[*]}. Fix the cause shown above and run again."
