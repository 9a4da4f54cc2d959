#!/usr/bin/env bash
# Times the class store: N instances of a ten-member class read from a class file, each with ten
# strings pushed onto an array member, then dropped; beside python3 making and dropping N objects
# of ten attributes and a ten-string list, both on one processor; then one class of twice as many
# members read from its class file, beside python3 compiling the same class from its source.
# Usage: bash bench/classes.sh [instances]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/classes_bench.cpp" "$work/classes_bench"
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" $bench_pin ./classes_bench "$n" "$work") | bench_show
bench_time "make $n instances of 10 members + 10 strings, drop them" numpy $bench_pin $bench_py -c "
class Rec:
    def __init__(self):
        self.a, self.b, self.c, self.d = 1.0, 2.0, 3.0, 4.0
        self.e, self.f, self.g, self.h = 'e', 'f', 'g', 'h'
        self.i = 9.0
        self.list = []
objs = {}
for k in range($n):
    o = Rec()
    for s in range(10):
        o.list.append('element')
    objs['o%d' % k] = o
del objs"

bench_time "load a class of $((2 * n)) members" numpy $bench_pin $bench_py -c "
src = 'class Wide:\\n' + ''.join('    member_%d = %d\\n' % (k, k) for k in range($((2 * n))))
exec(compile(src, 'wide.py', 'exec'))"
