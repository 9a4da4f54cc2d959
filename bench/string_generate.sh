#!/usr/bin/env bash
# generate and replace of strings over many observations, run as commands through the dispatcher,
# beside R and numpy doing the same on vectors of strings: literals, joins, substr, subinstr, and
# joins that reach the 244-byte limit (of ASCII and of three-byte letters), where the result is cut.
# Usage: bash bench/string_generate.sh [observations]   (default 1,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
a200=$(printf 'a%.0s' $(seq 200))
e70=$(printf '\xe6\x9d\xb1%.0s' $(seq 70))   # 70 letters of three bytes: 210 bytes
echo "observations: $n" >&2
for r in 1 2 3; do
bench_commands "$n" 1200 \
  "generate str10 s = \"abcdefghij\"" \
  "generate str20 t = s + s" \
  "replace t = substr(s, 3, 4) + s" \
  "replace t = subinstr(t, \"c\", \"zz\", .)" \
  "=generate str244 u = \"$a200\"" \
  "replace u = u + s + s + s + s + s" \
  "=generate str244 w = \"$e70\"" \
  "replace w = w + w" \
  "=drop s t u w"
done | bench_show
if have_numpy; then
  python3 - "$n" "$a200" "$e70" <<'PY' | bench_show
import sys, time, numpy as np
n, a200, e70 = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def t(label, f):
    a = time.perf_counter(); r = f(); print(f"row\t{label}\tnumpy\t{time.perf_counter() - a:.4f}"); return r
s = t('generate str10 s = "abcdefghij"', lambda: np.full(n, "abcdefghij", dtype="U10"))
x = t("generate str20 t = s + s", lambda: np.char.add(s, s))
x = t("replace t = substr(s, 3, 4) + s", lambda: np.char.add(s.view("U1").reshape(n, 10)[:, 2:6].copy().view("U4").ravel(), s))
x = t('replace t = subinstr(t, "c", "zz", .)', lambda: np.char.replace(x, "c", "zz"))
u = np.full(n, a200, dtype="U244")
t("replace u = u + s + s + s + s + s", lambda: np.char.add(u, np.char.add(np.char.add(np.char.add(np.char.add(s, s), s), s), s)))
PY
else
  echo "numpy: not installed, skipped" >&2
fi
if have_r; then
  Rscript - "$n" "$a200" <<'RS' | bench_show
args <- commandArgs(TRUE); n <- as.integer(args[1]); a200 <- args[2]
tm <- function(label, e) cat(sprintf("row\t%s\tR\t%.4f\n", label, system.time(e)[["elapsed"]]))
tm('generate str10 s = "abcdefghij"', s <- rep("abcdefghij", n))
tm("generate str20 t = s + s", t <- paste0(s, s))
tm("replace t = substr(s, 3, 4) + s", t <- paste0(substr(s, 3, 6), s))
tm('replace t = subinstr(t, "c", "zz", .)', t <- gsub("c", "zz", t, fixed = TRUE))
u <- rep(a200, n)
tm("replace u = u + s + s + s + s + s", u <- substr(paste0(u, s, s, s, s, s), 1, 244))
RS
else
  echo "R: not installed, skipped" >&2
fi
