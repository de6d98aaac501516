#!/usr/bin/env bash
# Builds a fuzz target with clang apart from the main build and runs it for a
# fixed number of inputs from its small seed corpus (seeds/TARGET).
# Usage: run_fuzz.sh BUILD_DIR [RUNS] [TARGET]   (TARGET: engine_fuzz, input_fuzz)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
runs=${2:-20000}
target=${3:-engine_fuzz}
cmake -S "$here/target" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target "$target" >/dev/null
corpus="$build/corpus_$target"
mkdir -p "$corpus"
cp -f "$here/seeds/$target"/* "$corpus"/
"$build/$target" -artifact_prefix="$build/$target-" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=1024 -timeout=20 \
  -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
