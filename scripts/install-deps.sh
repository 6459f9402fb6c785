#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential clang cmake ninja-build pkg-config clang-format
  libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libopenal-dev libsndfile1-dev libvorbis-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libgl1-mesa-dri xvfb xauth sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
