#!/usr/bin/env bash
# Installs the Debian packages QUORLIX needs to build, test and run, when missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ git pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n libgl-dev
  fonts-inter fonts-jetbrains-mono xvfb xauth xdotool
  libssl-dev openssl libunicorn-dev libcapstone-dev llvm-14-dev
  clang clang-format lld llvm binutils binutils-aarch64-linux-gnu binutils-arm-none-eabi binutils-arm-linux-gnueabihf
  binutils-riscv64-linux-gnu nasm fasm qemu-user
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ...) or install sudo, then run this again." >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  "${SUDO[@]}" apt-get update -qq
  # Some tools exist only for some architectures (fasm is x86 only): skip
  # what this machine's archive does not carry instead of failing the lot.
  available=()
  for p in "${missing[@]}"; do
    if apt-cache show "$p" >/dev/null 2>&1; then
      available+=("$p")
    else
      echo "Not available here, skipped: $p" >&2
    fi
  done
  if [ ${#available[@]} -gt 0 ]; then
    echo "Installing: ${available[*]}"
    # sudo drops the caller's environment, so the variable goes through env.
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${available[@]}"
  fi
fi
