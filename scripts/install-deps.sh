#!/usr/bin/env bash
# Installs the Debian packages Wenlark needs to build, run and test.
# Idempotent: does nothing when everything is present, and runs
# `apt-get update` only when something is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config clang-format git
  clang libclang-rt-14-dev
  qt6-base-dev libfontconfig-dev
  libjpeg62-turbo-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-arphic-ukai fonts-arphic-uming fonts-wqy-zenhei
  librsvg2-bin desktop-file-utils appstream
  xvfb xdotool imagemagick x11-utils openbox libx11-dev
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

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
