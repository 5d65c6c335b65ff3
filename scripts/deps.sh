#!/usr/bin/env bash
# Installs the Debian packages QUARN needs that are missing; without root or sudo it
# prints the apt-get line instead.
set -u
pkgs=(cmake g++ make libncurses-dev libgtest-dev libbenchmark-dev gnuplot-nox tmux
      python3-dev python3-numpy python3-pybind11 python3-pytest
      python3-pip python3-venv python3-setuptools python3-wheel python3-build)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "missing packages; install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
