* a large sort of distinct values, negative, tiny, huge and missing, comes out in order
set obs 20000
generate double x = (mod(_n * 0.6180339887498949, 1) - 0.5) * 10^(mod(_n, 7) * 50 - 150)
replace x = . in 17
replace x = .a in 18
sort x
assert x > x[_n-1] if _n > 1
assert x == . in 19999
assert x == .a in 20000
generate long i = _n
sort x, stable
assert i == _n
