* The estimation sample over several blocks of observations: each storage type's missing
* values (. and .a to .z) leave an observation out, as do the if and in ranges and the
* weights; e(sample) matches the rule computed observation by observation.
clear
set obs 3000
generate double y = mod(_n * 0.618034, 1) + _n / 1000
generate float f = mod(_n * 7, 13)
generate byte b = mod(_n, 5)
generate int i = mod(_n * 3, 11)
generate long l = _n
generate double w = 1 + mod(_n, 4)
replace y = . if mod(_n, 97) == 0
replace y = .a if mod(_n, 101) == 0
replace f = .z if mod(_n, 89) == 0
replace b = .b if mod(_n, 83) == 0
replace i = .c if mod(_n, 79) == 0
replace l = . if mod(_n, 1031) == 0
replace w = 0 if mod(_n, 71) == 0
replace w = . if mod(_n, 73) == 0
local rhs f b i l
* observation by observation, without and with weights
quietly _regress y `rhs'
assert e(sample) == !missing(y, f, b, i, l)
quietly count if !missing(y, f, b, i, l)
assert e(N) == r(N) & r(N) < 2900
quietly _regress y `rhs' if mod(_n, 3)
assert e(sample) == (!missing(y, f, b, i, l) & mod(_n, 3) != 0)
quietly _regress y `rhs' in 500/2600
assert e(sample) == (!missing(y, f, b, i, l) & inrange(_n, 500, 2600))
quietly _regress y `rhs' if b != 2 in 1000/3000
assert e(sample) == (!missing(y, f, b, i, l) & b != 2 & _n >= 1000)
quietly _regress y `rhs' [aweight = w]
assert e(sample) == (!missing(y, f, b, i, l) & w > 0 & !missing(w))
quietly _regress y `rhs' [iweight = w] in 1/2048
assert e(sample) == (!missing(y, f, b, i, l) & w != 0 & !missing(w) & _n <= 2048)
