#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds
# (default 60), starting from its kept corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
# Only the fuzz targets: the programs and tests of this build are not what is fuzzed.
targets=$(for source in fuzz/*_fuzz.cpp; do basename "$source" .cpp; done)
cmake --build --preset fuzz --target $targets
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  corpus=fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=4096 -timeout=5 -artifact_prefix="$work/" \
    "$work" "$corpus" 2>"$work/log" || { tail -40 "$work/log"; exit 1; }
  rm -rf "$work"
done
