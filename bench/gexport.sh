#!/usr/bin/env bash
# Graph exports: a display list of 100,000 circle markers and 100,000 line segments written as a
# 2000 x 1500 PNG and as a PDF, beside the same shapes drawn straight through cairo (limit).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/gexport_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" | bench_show
