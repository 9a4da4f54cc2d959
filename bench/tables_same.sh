#!/usr/bin/env bash
# Whether two builds give the same tables, bit for bit: one-way tables of a float, an int, a
# double with fractions and missing values and a byte with a missing code, plain, with
# analytic, frequency and importance weights, under if clauses and in a range, sorted by count;
# two-way tables of bytes (with missing codes, with the missing option, in a range) and of an
# int and a byte, and tables with too many values; over 10 million observations (by default),
# so that the whole numbers near zero are counted by their place. Each prints r(N), r(r) (and
# r(c)) and a hash of every bit of the counts and values (matcell, matrow, matcol), or the return
# code. Not a timing: it prints "same" or the two logs' diff.
# Usage: bash bench/tables_same.sh BEFORE_BUILD [observations]   (the build after: BENCH_BUILD)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
before=${1:?the folder of the build to compare with}
n=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/same.do" <<DO
set memory $(( n / 1500 + 64 ))m
set obs $n
generate double x = mod(_n * 0.6180339887498949, 1)
generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))
generate double w = 1 + mod(_n * 0.7548776662466927, 1)
generate byte f = 1 + mod(_n, 3)
generate byte a = 1 + mod(_n * 7919, 100)
generate byte b = 1 + mod(_n * 104729, 20)
generate int gi = g - 500
generate double gd = g / 2
replace gd = . in 1/1000
generate byte bm = b
replace bm = .a in 5000/6000
program define tb
    quietly tabulate \`0' matcell(F) matrow(R)
    lumo: printf("%s: N %g r %g %21.0f %21.0f\n", \`"\`0'"', nx_numscalar("r(N)"), nx_numscalar("r(r)"), hash1(nx_matrix("F")), hash1(nx_matrix("R")))
end
program define tb2
    capture quietly tabulate \`0' matcell(F) matrow(R) matcol(C)
    if _rc {
        display "\`0': rc " _rc
        exit
    }
    lumo: printf("%s: N %g r %g c %g %21.0f %21.0f %21.0f\n", \`"\`0'"', nx_numscalar("r(N)"), nx_numscalar("r(r)"), nx_numscalar("r(c)"), hash1(nx_matrix("F")), hash1(nx_matrix("R")), hash1(nx_matrix("C")))
end
foreach c in "g," "g [aweight = w]," "g [fweight = f]," "g if f == 2," "g if w > 1.5," "gi," "gd," "gd, missing" "gd [iweight = w] if f != 1," "g, sort" "bm, missing" "g in 100/$(( n - 1000 ))," {
    tb \`c'
}
foreach c in "a b," "a bm," "a bm, missing" "bm a, missing" "bm b, missing" "a b in 7/$(( n - 1 ))," "a f [fweight = f]," "gi b," {
    tb2 \`c'
}
DO
bench_nexum --exe "$before/nexum" < "$work/same.do" > "$work/before.log"
bench_nexum < "$work/same.do" > "$work/after.log"
if cmp -s "$work/before.log" "$work/after.log"; then echo same; else diff "$work/before.log" "$work/after.log"; exit 1; fi
