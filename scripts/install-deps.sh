#!/usr/bin/env bash
# Installs the Debian packages that building and testing KAV need, when they are missing.
# Idempotent; needs root (or sudo) only when something has to be installed.
set -euo pipefail

# libxml2-dev: the tests parse the HTML documents they make. qt6-base-dev: the window front end
# (the program builds without it, with the terminal front end alone). xvfb, xauth: the window's
# tests run once more under a virtual X server (xvfb-run). xdotool: a test types into the window
# under a virtual X server that it then kills.
packages=(g++ cmake make libgtest-dev libbenchmark-dev libedit-dev libeigen3-dev clang-format libxml2-dev
  qt6-base-dev xvfb xauth xdotool)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
