#!/usr/bin/env bash
# Lumo's fread in 1 MB pieces of a 256 MB file beside Python's read loop, fget of a million
# lines beside readline, and bufget of 10 million %8z and %4b values beside numpy.frombuffer,
# in the same run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
with open(w + "/big.bin", "wb") as f:
    block = bytes(range(256)) * 4096
    for _ in range(256):
        f.write(block)
with open(w + "/lines.txt", "wb") as f:
    f.write(((b"0123456789" * 6)[:60] + b"\n") * 1000000)
PY
cat "$work/big.bin" "$work/lines.txt" > /dev/null
cat > "$work/b.do" <<DO
lumo
fh = fopen("$work/big.bin", "r")
timer_clear(1); timer_on(1)
n = 0
while (1) {
    s = fread(fh, 1048576)
    if (rows(s) == 0) break
    n = n + strlen(s)
}
timer_off(1)
fclose(fh)
fh = fopen("$work/lines.txt", "r")
timer_clear(2); timer_on(2)
k = 0
while (1) {
    s = fget(fh)
    if (rows(s) == 0) break
    k++
}
timer_off(2)
fclose(fh)
fh = fopen("$work/big.bin", "r")
s = fread(fh, 80000000)
fclose(fh)
timer_clear(3); timer_on(3)
x = bufget((2\1010), s, 0, "%8z", 10000000)
timer_off(3)
timer_clear(4); timer_on(4)
x = bufget((2\1010), s, 0, "%4b", 10000000)
timer_off(4)
printf("row\tfread 256 MB in 1 MB pieces\tNexum\t%10.4f\n", timer_value(1)[1])
printf("row\tfget of 1e6 lines\tNexum\t%10.4f\n", timer_value(2)[1])
printf("row\tbufget 1e7 %%8z\tNexum\t%10.4f\n", timer_value(3)[1])
printf("row\tbufget 1e7 %%4b\tNexum\t%10.4f\n", timer_value(4)[1])
end
DO
(cd "$work" && "$NEXUM" -q < b.do 2>&1) | grep "^row" | sed "s/\t */\t/g" | bench_show
if have_numpy; then
  python3 - "$work" <<'PY' | bench_show
import sys, time
import numpy as np
w = sys.argv[1]
t0 = time.perf_counter(); n = 0
with open(w + "/big.bin", "rb") as f:
    while True:
        b = f.read(1048576)
        if not b:
            break
        n += len(b)
print("row\tfread 256 MB in 1 MB pieces\tPython\t%.4f" % (time.perf_counter() - t0))
t0 = time.perf_counter(); k = 0
with open(w + "/lines.txt", "rb") as f:
    while f.readline():
        k += 1
print("row\tfget of 1e6 lines\tPython\t%.4f" % (time.perf_counter() - t0))
s = open(w + "/big.bin", "rb").read(80000000)
t0 = time.perf_counter(); x = np.frombuffer(s, dtype="<f8", count=10**7).copy()
print("row\tbufget 1e7 %%8z\tnumpy\t%.4f" % (time.perf_counter() - t0))
t0 = time.perf_counter(); x = np.frombuffer(s, dtype="<i4", count=10**7).astype(float)
print("row\tbufget 1e7 %%4b\tnumpy\t%.4f" % (time.perf_counter() - t0))
PY
fi
