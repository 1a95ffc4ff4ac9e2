#!/usr/bin/env bash
# Installs the packages, builds Tarnwick in Release, installs the plug-in and renders a test signal
# through it with a factory preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

mkdir -p out
wav="$root/out/tarnwick-crude-verb.wav"
build/release/tools/tarnwick-render/tarnwick-render --preset "Crude Verb" --signal pluck --seconds 6 --out "$wav"
echo "Rendered WAV: $wav"
