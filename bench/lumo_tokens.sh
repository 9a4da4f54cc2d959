#!/usr/bin/env bash
# The Lumo tokenizer on 100,000 lines "x1 = (1 + y) * z - w / 3" beside python3's tokenize
# module on the same text; the target is at least 20 times python3's speed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_tokens_bench.cpp" "$exe" || exit 1
read -r lumo ntok < <("$exe")
py=$(python3 - <<'PY'
import io, time, tokenize
text = "x1 = (1 + y) * z - w / 3\n" * 100000
best = 1e9
for r in range(3):
    t0 = time.perf_counter()
    n = sum(1 for _ in tokenize.generate_tokens(io.StringIO(text).readline))
    best = min(best, time.perf_counter() - t0)
print("%.6f" % best)
PY
)
echo "lumo tokenizer: $ntok tokens" >&2
bench_row "tokenize 100,000 lines" Nexum "$lumo"
bench_row "tokenize 100,000 lines" Python "$py"
