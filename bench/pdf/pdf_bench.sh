#!/usr/bin/env bash
# Times the two sides of a PDF document made by tarvenix-batch against qpdf's
# own command line selecting the same pages (qpdf --pages DOC 1-z:odd, then
# 1-z:even), in one run, five rounds, each keeping its best time: `files`
# (both sides, Letter pages on the default Letter paper, kept as they are),
# `files` of the same document in A4 pages (every page fitted to Letter),
# and `print` to pdf:DIR?faceup,rotate (backs last first, turned). One line
# each with its ratio to qpdf's and its peak memory.
# Usage: bench/pdf/pdf_bench.sh [PAGES]   (needs GNU time: /usr/bin/time)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pages=${1:-2000}
. "$root/bench/engine/common.sh"
command -v qpdf >/dev/null || { echo "Please install qpdf" >&2; exit 1; }
# A Letter document: a line of text and a few vector strokes on each page.
python3 - "$work" "$pages" <<'PY'
import sys
work, n = sys.argv[1], int(sys.argv[2])
for name, box in (("doc.pdf", "612 792"), ("a4.pdf", "595.28 841.89")):
    objs = ["<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % (4 + 2 * i) for i in range(n)), n),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    for i in range(n):
        text = "BT /F1 24 Tf 72 700 Td (Page %d) Tj ET 72 72 m 540 720 l 540 72 l S" % (i + 1)
        objs.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %s] /Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % (box, 5 + 2 * i))
        objs.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
    out, offsets = b"%PDF-1.4\n", []
    for k, o in enumerate(objs):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (k + 1, o)).encode()
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)).encode()
    out += b"".join(("%010d 00000 n \n" % off).encode() for off in offsets)
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)).encode()
    open(work + "/" + name, "wb").write(out)
PY
mkdir -p "$work/out" "$work/pdf"
# The default settings (Letter paper), whatever this user saved.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
# Each command must work before it is timed.
"$batch" files "$work/a4.pdf" --dir "$work/out" >/dev/null
printf '\n\n' | TARVENIX_LPT1="pdf:$work/pdf?faceup,rotate" "$batch" print "$work/doc.pdf" --dir "$work/out" >/dev/null
[ "$(pdfinfo "$work/pdf/SIDE2.PDF" | awk '/^Pages:/{print $2}')" = $((pages / 2)) ] || { echo "print made no backs" >&2; exit 1; }
best() {  # best of five: seconds and peak KB of the fastest round
  local t m bt=999999 bm=0
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %M" -o "$work/time" bash -c "$1" >/dev/null 2>&1
    read -r t m < "$work/time"
    if awk "BEGIN{exit !($t < $bt)}"; then bt=$t; bm=$m; fi
  done
  echo "$bt $bm"
}
read -r peer peerMem < <(best "qpdf --empty --pages '$work/doc.pdf' 1-z:odd -- '$work/s1.pdf' && qpdf --empty --pages '$work/doc.pdf' 1-z:even -- '$work/s2.pdf'")
read -r files filesMem < <(best "'$batch' files '$work/doc.pdf' --dir '$work/out'")
read -r fitted fittedMem < <(best "'$batch' files '$work/a4.pdf' --dir '$work/out'")
read -r prints printsMem < <(best "printf '\n\n' | TARVENIX_LPT1='pdf:$work/pdf?faceup,rotate' '$batch' print '$work/doc.pdf' --dir '$work/out'")
printf "%d pages; qpdf --pages odd and even: %ss, %s KB\n" "$pages" "$peer" "$peerMem"
for row in "files:$files:$filesMem" "files, A4 fitted:$fitted:$fittedMem" "print faceup,rotate:$prints:$printsMem"; do
  IFS=: read -r name t m <<< "$row"
  printf "%-22s %6ss  %5.2f x qpdf  %7s KB\n" "$name" "$t" "$(awk "BEGIN{print $t / $peer}")" "$m"
done
