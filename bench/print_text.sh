#!/usr/bin/env bash
# Printing a 20,000-line log to PDF by the direct road (translate log2pdf) beside Ghostscript
# turning the same log's PostScript translation (log2ps) into PDF, in the same run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "%8d  %-30s %12.4f  | %s\n", i, "line of the log " i, i / 7, (i % 50 == 0 ? ". display " i : "x") }' > "$work/x.log"
cd "$work" || exit 1
echo 'translate x.log x.ps, translator(log2ps) replace' | "$NEXUM" -q >/dev/null

bench_time "print 20,000 log lines to PDF" Nexum sh -c "echo 'translate x.log x.pdf, translator(log2pdf) replace' | $bench_pin $NEXUM -q"
if command -v gs >/dev/null; then
  bench_time "print 20,000 log lines to PDF" limit $bench_pin gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=g.pdf x.ps
fi
