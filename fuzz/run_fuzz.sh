#!/usr/bin/env bash
# Builds the engine fuzz target with clang and runs it for a fixed number of
# inputs from a small seed corpus. Usage: run_fuzz.sh BUILD_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
runs=${2:-20000}
cmake -S "$here/target" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" >/dev/null
corpus="$build/corpus"
mkdir -p "$corpus"
cp -f "$here"/seeds/* "$corpus"/
"$build/engine_fuzz" -artifact_prefix="$build/" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=1024 -timeout=20 \
  -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
