#!/usr/bin/env bash
# Builds everything and runs every test: once on the Release build (the
# optimised program users build), once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The format is part of the build: a file that drifts from .clang-format fails here.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVX_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
# clang-tidy with the project's checks; any finding fails, as a warning does.
TIDY_JOBS=$jobs scripts/tidy.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVX_SANITIZE=ON -DTVX_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
