#!/usr/bin/env bash
# Installs the packages, builds Tarnwick in Release, installs the VST 3 plug-in into ~/.vst3 and
# the VST 2.4 plug-in into ~/.vst, and renders a test signal through the installed bundle with a
# factory preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh

# Only what is installed and run here: the VST 3 bundle, the VST 2.4 plug-in and the two tools
# (scripts/test.sh builds the rest of this folder).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target Tarnwick_vst3 Tarnwick_vst2 tarnwick-render tarnwick-screenshot

# The plug-in where Linux VST 3 hosts look for it.
bundle="$HOME/.vst3/Tarnwick.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$bundle"
cp -r build/release/source/vst_source/Tarnwick.vst3 "$bundle"
echo "Installed VST 3 plug-in: $bundle"

# The VST 2.4 plug-in: its folder (Tarnwick.so with Contents/Resources beside it) in ~/.vst,
# which Linux VST 2.4 hosts search with its subfolders.
vst2="$HOME/.vst/Tarnwick"
mkdir -p "$HOME/.vst"
rm -rf "$vst2"
cp -r build/release/source/vst_source/vst2/Tarnwick "$vst2"
echo "Installed VST 2.4 plug-in: $vst2/Tarnwick.so"

mkdir -p out
wav="$root/out/tarnwick-crude-verb.wav"
build/release/tools/tarnwick-render/tarnwick-render --plugin "$bundle" --preset "Crude Verb" --signal pluck --seconds 6 --out "$wav"
echo "Rendered WAV: $wav"

# What the editor looks like with that preset, drawn in a window on a private X server.
png="$root/out/tarnwick-editor.png"
build/release/tools/tarnwick-screenshot/tarnwick-screenshot --plugin "$bundle" --preset "Crude Verb" --out "$png"
