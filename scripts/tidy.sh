#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy over the program's sources
# (tests, bench and fuzz left out), files in parallel; fails on any warning.
#   scripts/tidy.sh [BUILD_DIR] [FILE...]
# BUILD_DIR (default build) must hold compile_commands.json: configure it first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ]; then
  build=$1
  shift
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json (configure the build first)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' | grep -v -E '^(tests|bench|fuzz)/')
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One file per call, so that a slow file does not hold back the others.
printf '%s\n' "${files[@]}" |
  xargs -P "${TIDY_JOBS:-8}" -n 1 clang-tidy -p "$build" --quiet >"$out" 2>&1 || true
# A header's findings come once for every file that includes it: each is
# listed once, under its path in the source tree (not the build tree's link).
links=$(cd "$build" && pwd)/include
findings=$(grep -E ': (warning|error):' "$out" | sed -E "s#^$links/[^/]+/##; s#^$PWD/##" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(echo "$findings" | wc -l) findings" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files clean"
