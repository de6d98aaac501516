#!/usr/bin/env bash
# Pages per second of `tarvenix-batch preview` against CUPS's text filter,
# texttopdf, on the same 500-page plain text (30,000 lines of words: 500
# pages for texttopdf's 60 lines a page), side by side in one run: five
# rounds that run each once, each keeping its best time. Pages are counted
# in each PDF with pdfinfo; the ratio is tarvenix's pages per second over
# texttopdf's.
# Usage: bench/render/run_bench.sh   (needs cups-filters and poppler-utils)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/engine/common.sh"
texttopdf=/usr/lib/cups/filter/texttopdf
[ -x "$texttopdf" ] || { echo "Please install cups-filters (texttopdf)" >&2; exit 1; }
python3 - "$work" <<'PY'
import random, struct, sys
work = sys.argv[1]
random.seed(1)
words = "the quick brown fox jumps over lazy dog printer paper sheet page line margin binding front back".split()
lines = [" ".join(random.choice(words) for _ in range(11))[:72] for _ in range(500 * 60)]
open(f"{work}/doc.txt", "w").write("\n".join(lines) + "\n")
# The defaults of a fresh start: Letter, 10 pitch, 6 lines an inch, as is.
r = bytearray(157)
r[0] = ord("A")
struct.pack_into("<hh", r, 31, 4, 1)
struct.pack_into("<hhhhhhhhhhhhh", r, 131, 10, 10, 5, 3, 3, 6, 850, 1100, 5, 0, 0, 8, 0)
open(f"{work}/asis.prm", "wb").write(bytes(r))
PY
export TARVENIX_DRIVES="C=/"
doc="$work/doc.txt"
best_t=999 best_p=999
for round in 1 2 3 4 5; do
  start=$(date +%s.%N)
  "$texttopdf" 1 bench bench 1 "" "$doc" > "$work/texttopdf.pdf" 2>/dev/null
  t=$(echo "$(date +%s.%N) - $start" | bc)
  start=$(date +%s.%N)
  "$batch" preview "$doc" "$work/preview.pdf" --settings "$work/asis.prm" > /dev/null
  p=$(echo "$(date +%s.%N) - $start" | bc)
  best_t=$(echo "if ($t < $best_t) $t else $best_t" | bc)
  best_p=$(echo "if ($p < $best_p) $p else $best_p" | bc)
done
pages_t=$(pdfinfo "$work/texttopdf.pdf" | awk '/^Pages:/ {print $2}')
pages_p=$(pdfinfo "$work/preview.pdf" | awk '/^Pages:/ {print $2}')
rate_t=$(echo "scale=0; $pages_t / $best_t" | bc)
rate_p=$(echo "scale=0; $pages_p / $best_p" | bc)
printf "texttopdf:              %4d pages  %.3f s  %6d pages/s\n" "$pages_t" "$best_t" "$rate_t"
printf "tarvenix-batch preview: %4d pages  %.3f s  %6d pages/s  (%.2f x texttopdf's pages per second)\n" \
  "$pages_p" "$best_p" "$rate_p" "$(echo "scale=4; $rate_p / $rate_t" | bc)"
