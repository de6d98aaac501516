#!/usr/bin/env bash
# Times tarvenix-batch analyze and files on a 100 MB text document against
# GNU pr paginating the same file (pr -f -l66 -o10), in one run, and reports
# each as a ratio of pr's time, with the peak memory of every command.
# Usage: bench/engine/run_bench.sh [SIZE_MB]   (needs GNU time: /usr/bin/time)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
size_mb=${1:-100}
[ -x /usr/bin/time ] || { echo "Please install GNU time (apt-get install time)" >&2; exit 1; }
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarvenix-batch -j 8 > "$build/bench-build.log" || { cat "$build/bench-build.log" >&2; exit 1; }
batch="$build/app/tarvenix-batch"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc="$work/doc.txt"
# A deterministic document: CR LF lines of 0 to 90 characters of words,
# a form feed every few hundred lines.
awk -v bytes=$((size_mb * 1000000)) 'BEGIN {
  srand(7); n = 0; split("the of and print page side paper sheet margin binding printer", w, " ");
  while (n < bytes) {
    len = int(rand() * 90); line = "";
    while (length(line) < len) line = line w[1 + int(rand() * 11)] " ";
    if (rand() < 0.003) line = line "\f";
    printf "%s\r\n", line; n += length(line) + 2;
  } }' > "$doc"
# Fresh default settings: no parameter file is read.
: > "$work/empty.prm"
export TARVENIX_DRIVES="C=/"

# Best of three: elapsed seconds and peak resident kilobytes.
measure() {
  local best_t="" best_m=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    read -r t m < "$work/t"
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then best_t=$t; fi
    if [ -z "$best_m" ] || [ "$m" -gt "$best_m" ]; then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

read -r pr_t pr_m < <(measure sh -c "pr -f -l66 -o10 '$doc' > '$work/pr.out'")
read -r an_t an_m < <(measure "$batch" analyze "$doc" --settings "$work/empty.prm")
read -r fi_t fi_m < <(measure "$batch" files "$doc" --settings "$work/empty.prm" --dir "$work")

size=$(stat -c %s "$doc")
printf 'document: %d bytes\n' "$size"
printf '%-32s %8s s %8s MB peak\n' "pr -f -l66 -o10 > file" "$pr_t" "$(awk -v k="$pr_m" 'BEGIN{printf "%.1f", k/1024}')"
for row in "tarvenix-batch analyze:$an_t:$an_m" "tarvenix-batch files:$fi_t:$fi_m"; do
  IFS=: read -r name t m <<< "$row"
  printf '%-32s %8s s %8s MB peak   %s x faster than pr\n' "$name" "$t" \
    "$(awk -v k="$m" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v p="$pr_t" -v e="$t" 'BEGIN{ if (e > 0) printf "%.1f", p/e; else print "inf" }')"
done
