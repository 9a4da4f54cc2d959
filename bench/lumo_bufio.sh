#!/usr/bin/env bash
# Lumo's fread in 1 MB pieces of a 256 MB file beside Python's read loop, fget of a million
# lines beside readline, and bufget of 10 million %8z and %4b values beside numpy.frombuffer,
# in the same run. Each side does each step three times and shows its best: the first touch of
# fresh memory costs this virtual machine up to 0.4 s per 80 MB at random, whichever side pays it.
# Both sides run on the same processor (bench_pin).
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
best = J(1, 4, 1e9)
for (rep = 1; rep <= 3; rep++) {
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
    for (t = 1; t <= 4; t++) {
        v = timer_value(t)[1]
        if (v < best[t]) best[t] = v
    }
}
printf("row|fread 256 MB in 1 MB pieces|Nexum|%10.4f\n", best[1])
printf("row|fget of 1e6 lines|Nexum|%10.4f\n", best[2])
printf("row|bufget 1e7 %%8z|Nexum|%10.4f\n", best[3])
printf("row|bufget 1e7 %%4b|Nexum|%10.4f\n", best[4])
end
DO
(cd "$work" && bench_nexum --pin < b.do) | grep "^row|" | sed "s/ *| */\t/g" | bench_show
if have_numpy; then
  $bench_pin $bench_py - "$work" <<'PY' | bench_show
import sys, time
import numpy as np
w = sys.argv[1]
best = [1e9] * 4
for rep in range(3):
    t0 = time.perf_counter(); n = 0
    with open(w + "/big.bin", "rb") as f:
        while True:
            b = f.read(1048576)
            if not b:
                break
            n += len(b)
    best[0] = min(best[0], time.perf_counter() - t0)
    t0 = time.perf_counter(); k = 0
    with open(w + "/lines.txt", "rb") as f:
        while f.readline():
            k += 1
    best[1] = min(best[1], time.perf_counter() - t0)
    s = open(w + "/big.bin", "rb").read(80000000)
    t0 = time.perf_counter(); x = np.frombuffer(s, dtype="<f8", count=10**7).copy()
    best[2] = min(best[2], time.perf_counter() - t0)
    t0 = time.perf_counter(); x = np.frombuffer(s, dtype="<i4", count=10**7).astype(float)
    best[3] = min(best[3], time.perf_counter() - t0)
print("row\tfread 256 MB in 1 MB pieces\tPython\t%.4f" % best[0])
print("row\tfget of 1e6 lines\tPython\t%.4f" % best[1])
print("row\tbufget 1e7 %%8z\tnumpy\t%.4f" % best[2])
print("row\tbufget 1e7 %%4b\tnumpy\t%.4f" % best[3])
PY
fi
