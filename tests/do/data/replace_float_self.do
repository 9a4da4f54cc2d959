* replace of a float's own value with a constant (z = z + k) over more observations than one
* block holds: each value and the count lines as the same replace kept to one observation at
* a time gives them (a string test in the expression keeps it there). Missing values, results
* past the range of a single, results that round to zero or below its normal range, halfway
* cases of the rounding and signed zeros.
set obs 600
generate double v = cond(mod(_n, 12) == 0, ., cond(mod(_n, 12) == 1, .a, cond(mod(_n, 12) == 2, .z, 0)))
replace v = (-1)^_n * 1.5^(mod(_n * 7, 230) - 115) if v == 0
replace v = 16777217 * (1 + mod(_n, 3)) in 500/520
replace v = -0 in 521/530
replace v = 1.7014117e38 in 531/540
replace v = 1.1754944e-38 * (mod(_n, 4) - 1.5) in 541/560
generate float z = v
foreach k in 1000 -1000 0 -0 .5 1e30 -3e38 1e-40 . .c 1.0000001 {
    foreach op in + - * / {
        generate float a = z
        generate float b = z
        display "`op' `k'"
        replace a = a `op' `k'
        replace b = cond("a" == "a", b `op' `k', 0)
        assert a == b | (missing(a) & missing(b) & a == b)
        generate double da = a
        generate double db = b
        assert da == db
        drop a b da db
    }
}
display %21x z[3] " " %21x z[501] " " %21x z[522] " " %21x z[535] " " %21x z[545]
