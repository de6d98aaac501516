#!/usr/bin/env bash
# Times tarvenix-batch analyze, reformatting with page numbers, on one line
# of 100 KB, 1 MB and 10 MB made of tabs, of blanks and of one long word:
# a long line must cost linear time.
# Usage: bench/engine/long_lines.sh   (needs GNU time: /usr/bin/time)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/engine/common.sh"
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
r = bytearray(157)
r[0] = ord("A")
struct.pack_into("<hh", r, 31, 4, 1)
struct.pack_into("<hhhhhhhhhhhhh", r, 131, 10, 10, 5, 3, 3, 6, 850, 1100, 5, -1, -1, 8, 0)
open(f"{work}/reformat.prm", "wb").write(bytes(r))
for name, byte in (("tabs", b"\t"), ("blanks", b" "), ("word", b"x")):
    for size, label in ((100_000, "100KB"), (1_000_000, "1MB"), (10_000_000, "10MB")):
        open(f"{work}/{name}-{label}.txt", "wb").write(byte * size + b"\r\n")
PY
export TARVENIX_DRIVES="C=/"
printf '%-14s %8s %8s %8s\n' line "100 KB" "1 MB" "10 MB"
for name in tabs blanks word; do
  row=""
  for label in 100KB 1MB 10MB; do
    /usr/bin/time -f "%e" -o "$work/t" "$batch" analyze "$work/$name-$label.txt" --settings "$work/reformat.prm" >/dev/null
    row="$row $(printf '%7ss' "$(cat "$work/t")")"
  done
  printf '%-14s%s\n' "$name" "$row"
done
