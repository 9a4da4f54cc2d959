#!/usr/bin/env bash
# The Do-file Editor of nexum-carbon (offscreen, through the test driver): Replace All of 100,000
# occurrences in a 10 MB do-file beside sed doing the same, and 1,000 keys typed at the end of
# that file. Timed by the program's own timer around the driver's actions.
#   bash bench/carbon_doedit.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "display \"needle %06d %s\"\n", i, sprintf("%74s", "") }' > "$work/big.do"
keys=$(head -c 1000 /dev/zero | tr '\0' 'x')
cat > "$work/in.txt" <<IN
doedit $work/big.do
@@ focus title:big.do text
timer clear
timer on 1
@@ action rplc
@@ set find 5 needle
@@ set find 6 pin
@@ click find 8
@@ click find 4
@@ click modal OK
@@ click modal OK
timer off 1
@@ focus title:big.do text
@@ key Ctrl+End
timer on 2
@@ type $keys
timer off 2
timer list
IN
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work NEXUM_TEST_DRIVER=1
chmod 700 "$work"
bench_nexum --exe "$build/carbon/nexum-carbon" < "$work/in.txt" | awk '$1 == "1:" { printf "Replace All, 100,000 in 10 MB  %8.3f s\n", $NF }
  $1 == "2:" { printf "1,000 keys at the end           %8.3f s (%.3f ms per key)\n", $NF, $NF }'
start=$(date +%s.%N)
sed 's/needle/pin/g' "$work/big.do" > "$work/sed.do"
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" 'BEGIN { printf "sed, the same replacement      %8.3f s\n", b - a }'
