#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
set -euo pipefail

# clang and libclang-rt-dev both come from Debian's default LLVM version (source llvm-defaults), so
# the sanitizer and libFuzzer runtimes are always those of the clang installed.
packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev valgrind
  libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source-data
  libsndfile1-dev sox
  libcairo2-dev libexpat1-dev libx11-dev xvfb xauth fonts-dejavu-core
  libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
