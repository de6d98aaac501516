#!/usr/bin/env bash
# Times tarvenix-batch on a text document of words against GNU pr paginating
# the same file (pr -f -l66 -o10), in one run, and prints one line per mode
# with its time as a ratio of pr's and its peak memory:
#   analyze as-is, analyze reformat with page numbers, analyze remove,
#   analyze translate, files as-is, files reformat with page numbers,
#   analyze of the same words in UTF-8 (accents, box drawing, a euro sign)
#   with its cost over the CP437 document, and of its first megabyte (a long
#   letter's size, where process start-up is most of the time).
# The decoding is sequential: run it as `taskset -c 0 bench/engine/run_bench.sh`
# to see it on one core.
# Usage: bench/engine/run_bench.sh [SIZE_MB]   (needs GNU time: /usr/bin/time)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
size_mb=${1:-100}
. "$root/bench/engine/common.sh"
# Deterministic documents: CR LF lines of 0 to 90 characters of words, a form
# feed every few hundred lines. The second holds the same text with some
# words in accents and box drawing, once in CP437 bytes and once in UTF-8.
python3 - "$work" $((size_mb * 1000000)) <<'PY'
import random, sys
work, size = sys.argv[1], int(sys.argv[2])
random.seed(7)
words = "the of and print page side paper sheet margin binding printer".split()
special = ["café", "crème", "Größe", "señor", "┌──┐", "│ab│", "└──┘", "½", "±", "€"]
def make(wordlist):
    random.seed(7)
    out, n = [], 0
    while n < size:
        length = random.randrange(90)
        line = ""
        while len(line) < length:
            line += random.choice(wordlist) + " "
        if random.random() < 0.003:
            line += "\f"
        out.append(line + "\r\n")
        n += len(line) + 2
    return "".join(out)
open(f"{work}/doc.txt", "wb").write(make(words).encode("ascii"))
mixed = make(words * 3 + special)
open(f"{work}/cp437.txt", "wb").write(mixed.replace("€", "E").encode("cp437"))
open(f"{work}/utf8.txt", "wb").write(mixed.encode("utf-8"))
open(f"{work}/utf8-1mb.txt", "wb").write(mixed.encode("utf-8")[:1000000].rsplit(b"\r\n", 1)[0] + b"\r\n")
# Parameter files: the defaults of a fresh start, then one change each.
import struct
def record(reformat=0, numbers=0, remove=0, translate=0):
    r = bytearray(157)
    r[0] = ord("A")
    struct.pack_into("<hh", r, 31, 4, 1)
    struct.pack_into("<hh", r, 74, remove, translate)
    struct.pack_into("<hhhhhhhhhhhhh", r, 131, 10, 10, 5, 3, 3, 6, 850, 1100, 5, numbers, reformat, 8, 0)
    return bytes(r)
open(f"{work}/asis.prm", "wb").write(record())
open(f"{work}/reformat.prm", "wb").write(record(reformat=-1, numbers=-1))
open(f"{work}/remove.prm", "wb").write(record(remove=-1))
open(f"{work}/translate.prm", "wb").write(record(remove=-1, translate=-1))
PY
export TARVENIX_DRIVES="C=/"

# Every command once per round, five rounds, so that pr and the program meet
# the same load on a shared machine; each keeps its best time (to the
# millisecond) and its highest peak resident memory.
doc="$work/doc.txt"
names=("pr -f -l66 -o10 > file")
cmds=("pr -f -l66 -o10 '$doc' > '$work/pr.out'")
for mode in asis reformat remove translate; do
  names+=("analyze $mode")
  cmds+=("'$batch' analyze '$doc' --settings '$work/$mode.prm'")
done
for mode in asis reformat; do
  names+=("files $mode")
  cmds+=("'$batch' files '$doc' --settings '$work/$mode.prm' --dir '$work'")
done
names+=("analyze reformat, 1 MB of UTF-8" "analyze reformat, accented CP437" "analyze reformat, the same in UTF-8")
cmds+=("'$batch' analyze '$work/utf8-1mb.txt' --settings '$work/reformat.prm'"
       "'$batch' analyze '$work/cp437.txt' --settings '$work/reformat.prm'"
       "'$batch' analyze '$work/utf8.txt' --settings '$work/reformat.prm'")
declare -a best_t best_m
for _ in 1 2 3 4 5; do
  for i in "${!cmds[@]}"; do
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/t" sh -c "${cmds[$i]}" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    end=$(date +%s%N)
    read -r m < "$work/t"
    t=$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')
    if [ -z "${best_t[$i]:-}" ] || awk -v a="$t" -v b="${best_t[$i]}" 'BEGIN { exit !(a < b) }'; then best_t[$i]=$t; fi
    if [ -z "${best_m[$i]:-}" ] || [ "$m" -gt "${best_m[$i]}" ]; then best_m[$i]=$m; fi
  done
done

mb() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
pr_t=${best_t[0]}
printf 'document: %d bytes of words\n' "$(stat -c %s "$doc")"
printf '%-40s %7s s %7s MB peak\n' "${names[0]}" "$pr_t" "$(mb "${best_m[0]}")"
last=$((${#cmds[@]} - 1))
for i in $(seq 1 "$last"); do
  extra=""
  if [ "$i" -eq "$last" ]; then
    extra="   UTF-8 costs $(awk -v u="${best_t[$i]}" -v c="${best_t[$((i - 1))]}" 'BEGIN{ if (c > 0) printf "%+.0f", (u/c - 1) * 100; else print "?" }') % over CP437"
  fi
  printf '%-40s %7s s %7s MB peak %6s x pr%s\n' "${names[$i]}" "${best_t[$i]}" "$(mb "${best_m[$i]}")" \
    "$(awk -v p="$pr_t" -v e="${best_t[$i]}" 'BEGIN{ if (e > 0) printf "%.1f", p/e; else print "inf" }')" "$extra"
done
