#!/usr/bin/env bash
# Installs the Debian packages QUORLIX needs to build, test and run, when missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ git pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n libgl-dev
  fonts-inter fonts-jetbrains-mono xvfb xauth
  libssl-dev openssl libunicorn-dev libcapstone-dev
  clang lld binutils binutils-aarch64-linux-gnu binutils-arm-none-eabi binutils-arm-linux-gnueabihf
  binutils-riscv64-linux-gnu nasm fasm qemu-user
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
