#!/usr/bin/env bash
# Installs the packages, builds and runs every test: the Release build, a render through the built
# plug-in under valgrind, the core-only and no-editor configurations, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the ThreadSanitizer stress tests, the fuzz targets for a bounded
# time, and a short benchmark run (figures only, never a pass/fail). Nothing is skipped quietly: a
# ctest run that finds no tests, a labelled test without its program, a fuzz target or a benchmark
# without its program stops the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh

jobs=$(nproc)
fuzz_seconds=${TARNWICK_FUZZ_SECONDS:-60}
export CTEST_OUTPUT_ON_FAILURE=1

step() { printf '\n=== %s\n' "$*"; }

step "Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --timeout 600 --no-tests=error

step "The shipped binaries under valgrind: a short render with a preset through each face"
render_under_valgrind() {
  valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/release/tools/tarnwick-render/tarnwick-render "$@" \
    --preset "Crude Verb" --seconds 1 --out build/release/valgrind-render.wav Delay=300
}
render_under_valgrind --plugin build/release/source/vst_source/Tarnwick.vst3
render_under_valgrind --via vst2 --plugin build/release/source/vst_source/vst2/Tarnwick/Tarnwick.so

step "Core-only configuration (no SDK): build and its tests"
cmake -S . -B build/core -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_PLUGIN=OFF \
      -DTARNWICK_TOOLS=OFF -DTARNWICK_BENCH=OFF -DTARNWICK_JUCE_HOST=OFF
cmake --build build/core -j "$jobs"
ctest --test-dir build/core -j "$jobs" --timeout 600 --no-tests=error

step "Configuration without the editor: build and its tests"
cmake -S . -B build/noeditor -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_EDITOR=OFF \
      -DTARNWICK_BENCH=OFF -DTARNWICK_JUCE_HOST=OFF
cmake --build build/noeditor -j "$jobs"
ctest --test-dir build/noeditor -j "$jobs" --timeout 600 --no-tests=error

step "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARNWICK_SANITIZE=address,undefined -DTARNWICK_BENCH=OFF -DTARNWICK_JUCE_HOST=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --timeout 900 --no-tests=error

step "ThreadSanitizer stress tests"
# The programs of the tests labelled tsan, read from the Release build's test list (every program
# there is built; each is named after its target). Only those are built here.
mapfile -t tsan_targets < <(ctest --test-dir build/release -N -V -L '^tsan$' |
  sed -n 's|^[0-9]*: Test command: \([^ ]*\).*|\1|p' | xargs -r -n 1 basename | sort -u)
[ ${#tsan_targets[@]} -gt 0 ] || { echo "no test carries the label tsan" >&2; exit 1; }
echo "tsan test programs: ${tsan_targets[*]}"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARNWICK_SANITIZE=thread -DTARNWICK_BENCH=OFF -DTARNWICK_JUCE_HOST=OFF -DTARNWICK_TOOLS=OFF
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -j "$jobs" --timeout 900 -L '^tsan$' --no-tests=error

step "Fuzz targets, ${fuzz_seconds}s each"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTARNWICK_FUZZ=ON -DTARNWICK_SANITIZE=address,undefined \
      -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF -DTARNWICK_TOOLS=OFF -DTARNWICK_JUCE_HOST=OFF
cmake --build build/fuzz -j "$jobs"
bash scripts/fuzz.sh build/fuzz "$fuzz_seconds"

step "Benchmarks (figures only)"
# Every folder under bench/ has its program in the Release build, and each one runs to its end.
for dir in bench/*/; do
  name=$(basename "$dir")
  b=build/release/bench/$name/bench_$name
  [ -x "$b" ] || { echo "bench_$name: no program at $b" >&2; exit 1; }
  "$b" --benchmark_min_time=0.2 || { echo "bench_$name failed" >&2; exit 1; }
done

step "All tests passed"
