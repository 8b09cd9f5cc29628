#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config python3 sqlite3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libbullet-dev libcurl4-openssl-dev
  libpng-dev libjpeg62-turbo-dev libcli11-dev libtinygltf-dev libopenal-dev libvorbis-dev libharfbuzz-dev libfribidi-dev libre2-dev
  clang clang-format libclang-rt-14-dev
  libsdl2-dev libglew-dev libimgui-dev libgl1-mesa-dri xvfb xauth fonts-noto-core fonts-dejavu-core
  python3-matplotlib)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
