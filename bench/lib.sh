#!/usr/bin/env bash
# Shared helpers for the benchmarks: source it from a bench script.
#   bench_time OP PEER CMD...  runs CMD once and reports its wall time as a row
#                              (bench_time LABEL CMD... prints a plain line, as scripts did before)
#   bench_row OP PEER SECONDS  reports one timing
#   bench_show                 filter for a driver's output: turns its rows into lines
#   have_r / have_numpy        whether that peer is installed (a missing peer is skipped)
#   bench_pin / bench_py       a prefix that runs both sides on one processor; python3 with numpy
#   NEXUM                      the built executable (build/nexum unless set)
#   bench_build SRC OUT [FLAG...]  compiles a C++ driver SRC against every engine library into
#                              OUT, with the compiler and linker flags given (a driver that takes
#                              in a gui/ source names Qt's: bench_qt_flags)
#   bench_nexum [--exe EXE] [--pin] [ARG...] < DO  runs nexum -q (or EXE) on a do-file read from
#                              standard input, its output (standard error too) passed on; a step
#                              that failed (a line "r(N);") ends it with status 1 and a line
#                              "bench: ... failed" on standard error, which bench/run.sh counts
#   bench_commands N BYTES LINE...  times command lines over N observations (commands_bench.cpp;
#                              '=' before a line: set-up, not timed; '!': its output is shown)
#                              and prints their rows
# A row is "row<TAB>operation<TAB>peer<TAB>seconds"; peers are Nexum, R, numpy (numpy, pandas or
# plain Python, one column of the table) and limit (a plain C loop over the same data area). bench/run.sh sets BENCH_ROWS and gathers
# the rows of every script into one table; run alone, a script prints them as lines.
bench_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

BENCH_BUILD=${BENCH_BUILD:-$bench_top/build}
NEXUM=${NEXUM:-$BENCH_BUILD/nexum}

bench_row() {
  printf 'row\t%s\t%s\t%s\n' "$1" "$2" "$3" | bench_show
}

bench_show() {
  if [ -n "${BENCH_ROWS:-}" ]; then cat
  else awk -F'\t' '$1 == "row" {printf "%-7s %-46s %8.3f s\n", $3, $2, $4; next} {print}'
  fi
}

bench_time() {
  local op=$1 peer=$2 t0 t1
  case $peer in
    Nexum|R|numpy|pandas|Python|limit) shift 2 ;;
    *) peer=; shift ;;   # the older form, bench_time LABEL CMD...: a plain line, no row
  esac
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "$op: failed" >&2; return 1; }
  t1=$(date +%s.%N)
  if [ -z "$peer" ]; then
    awk -v l="$op" -v a="$t0" -v b="$t1" 'BEGIN{printf "%-28s %8.3f s\n", l, b-a}'
  else
    bench_row "$op" "$peer" "$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b-a}')"
  fi
}

# The Debian python3 carries numpy; a python3 found earlier on PATH (a version manager's shim)
# may not, so the peer runs on the one that has it.
if ! command python3 -c 'import numpy' >/dev/null 2>&1 && /usr/bin/python3 -c 'import numpy' >/dev/null 2>&1; then
  python3() { /usr/bin/python3 "$@"; }
fi

# bench_py: that python3 as a program, for a prefix such as bench_pin (which cannot run a
# function). bench_pin: a prefix that runs a command on the machine's last processor, so that
# two sides timed against each other run on the same one (on a shared machine one processor
# can be half again as slow as another for a whole run); empty without taskset.
bench_py=python3
[ "$(type -t python3)" = function ] && bench_py=/usr/bin/python3
bench_pin=
command -v taskset >/dev/null 2>&1 && bench_pin="taskset -c $(( $(nproc) - 1 ))"

bench_nexum() {
  local exe=$NEXUM pre=()
  while :; do
    case ${1:-} in
      --exe) exe=$2; shift 2 ;;
      --pin) read -ra pre <<<"$bench_pin"; shift ;;
      *) break ;;
    esac
  done
  "${pre[@]}" "$exe" -q "$@" 2>&1 | awk -v exe="$exe" '
    {print}
    /^r\([0-9]+\);$/ && bad == "" {bad = $0; what = last}
    /^\. / {last = $0}
    END {if (bad != "") {printf "bench: a do-file step failed, %s after %s\n", bad, what > "/dev/stderr"; exit 1}}'
}
export -f bench_nexum
export NEXUM bench_pin

have_r() { command -v Rscript >/dev/null 2>&1; }
have_numpy() { python3 -c 'import numpy' >/dev/null 2>&1; }

bench_build() {
  local src=$1 out=$2 libs
  shift 2
  # The engine and the console's front end; the windowed programs' libraries are Qt's business.
  libs=$(find "$BENCH_BUILD" \( -name 'libnx_*.a' -o -name 'libdialog_controls.a' \) \
    -not -path '*/gui/*' -not -path '*/cocoa/*' -not -path '*/carbon/*' | sort)
  # The engine's xerbla_ and its Break layer over BLAS are exported as nexum exports them.
  g++ -std=c++20 -O2 -I"$bench_top" "$src" -o "$out" -Wl,--start-group $libs -Wl,--end-group \
    -Wl,--dynamic-list="$bench_top/engine/numerics/blasguard.dynlist" \
    $(pkg-config --cflags --libs cairo libtiff-4 libjpeg libgif) -ledit $(pkg-config --libs minizip zlib) -ldl -lpthread $(pkg-config --libs lapack blas 2>/dev/null || true) "$@"
}

# Qt Core's flags for a driver that compiles a gui/ source holding Qt's names (enum values,
# no widgets): position-independent code, as Qt's headers ask, and the library for its tag.
bench_qt_flags() { echo "-fPIC $(pkg-config --cflags --libs Qt6Core)"; }

bench_commands() {
  # The driver goes into the script's own fresh folder ($work), or one of its own: never a
  # driver built against another build's libraries.
  local dir=${work:-} own= rc
  if [ -z "$dir" ]; then dir=$(mktemp -d); own=1; fi
  [ -x "$dir/commands_bench" ] || bench_build "$bench_top/bench/commands_bench.cpp" "$dir/commands_bench" || rc=1
  [ -z "${rc:-}" ] && { (cd "$dir" && ./commands_bench "$@" 2>&1 >/dev/null); rc=$?; }
  [ -n "$own" ] && rm -rf "$dir"
  return "$rc"
}
