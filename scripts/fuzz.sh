#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its seed corpus,
# after replaying the crashing inputs kept as regressions. Every folder under fuzz/ must have its
# program in the build; a missing one stops the run with its name.
#   scripts/fuzz.sh <fuzz build folder> [seconds per target]
set -euo pipefail
build=${1:?usage: fuzz.sh <fuzz build folder> [seconds]}
seconds=${2:-${TARNWICK_FUZZ_SECONDS:-60}}
root=$(cd "$(dirname "$0")/.." && pwd)

# Every folder under fuzz/ is a target, and each one runs: a missing program stops the run before
# any fuzzing starts.
dirs=("$root"/fuzz/*/)
[ -d "${dirs[0]}" ] || { echo "no fuzz target folders in $root/fuzz" >&2; exit 1; }
for dir in "${dirs[@]}"; do
  name=$(basename "$dir")
  [ -x "$build/fuzz/$name/fuzz_$name" ] || {
    echo "fuzz_$name: no program at $build/fuzz/$name/fuzz_$name (is it built?)" >&2
    exit 1
  }
done

for dir in "${dirs[@]}"; do
  name=$(basename "$dir")
  bin="$build/fuzz/$name/fuzz_$name"
  if compgen -G "$dir/regressions/*" >/dev/null; then
    echo "== fuzz_$name: replaying regressions"
    "$bin" "$dir"/regressions/*
  fi
  work=$(mktemp -d)
  [ -d "$dir/corpus" ] && cp -r "$dir/corpus/." "$work/"
  echo "== fuzz_$name: ${seconds}s"
  log="$build/fuzz/$name/last-run.log"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$build/fuzz/$name/" "$work" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz_$name failed; the crashing input is in $build/fuzz/$name/ (keep it in fuzz/$name/regressions/)" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|Done)' "$log" || tail -n 3 "$log"
  rm -rf "$work"
done
