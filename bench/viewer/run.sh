#!/usr/bin/env bash
# Builds the viewer benchmark, runs it and `less` on the same files, and
# prints the figures side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j8 --target tvx_viewer_bench >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build/bench/viewer/tvx_viewer_bench "$tmp" keep | tee "$tmp/viewer.txt"
python3 bench/viewer/less_peer.py "$tmp/tvx_viewer_bench" | tee "$tmp/less.txt"
awk '
  FNR == NR { v[$1] = $2; next } { l[$1] = $2 }
  END {
    printf "first page of 1 GB: viewer %.3f ms in process; less %.3f ms from its start (%.3f ms on a two-line file)\n",
           v["first_page_1gb_ms"], l["less_first_page_1gb_ms"], l["less_start_tiny_ms"]
    printf "End on 16,384 lines: viewer %.3f ms; less G %.3f ms (ratio %.1f); less -N G %.3f ms (ratio %.2f)\n",
           v["end_16384_ms"], l["less_end_16384_ms"], v["end_16384_ms"] / l["less_end_16384_ms"],
           l["less_numbered_end_16384_ms"], v["end_16384_ms"] / l["less_numbered_end_16384_ms"]
    printf "End on 2,041,000 lines: viewer %.3f ms, line index %.1f KB\n", v["end_2m_ms"], v["end_2m_index_kb"]
  }' "$tmp/viewer.txt" "$tmp/less.txt"
