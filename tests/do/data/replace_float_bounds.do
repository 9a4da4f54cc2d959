* replace of a float's own value with a constant over runs of many blocks, before and after a
* sort (which puts the records in the new order): every value's bits and the count lines as
* the same replace kept to one observation at a time gives them (a string test in the
* expression keeps it there). The results lie about the edges of a single's range: just
* under, on and just over 2^-127 and 2^127, of both signs, halfway cases of the rounding to
* a subnormal, and missing values among them.
set memory 20m
set obs 40000
generate long id = _n
generate double m = mod(_n * 7919, 5)
generate double v = 2^-126 * (1 + m * 2^-23)
replace v = -v if mod(_n, 2)
replace v = 2^126 * (2 - (1 + m) * 2^-23) * (1 - 2 * mod(_n, 2)) if mod(_n, 10) >= 4
replace v = 2^-127 * (1 + mod(_n * 7919, 4194304) * 2^-22) if mod(_n, 10) == 6
replace v = (-1)^_n * 1.5^(mod(_n * 7, 230) - 115) if mod(_n, 10) == 7
replace v = cond(mod(_n, 3) == 0, ., cond(mod(_n, 3) == 1, .a, 0)) if mod(_n, 50) == 9
generate float z = v
generate double h = mod(_n * 0.6180339887498949, 1)
forvalues pass = 1/2 {
    if `pass' == 2 {
        sort h
    }
    foreach k in .5 .49999999 .50000001 2 1.9999999 2.0000001 1.0000001 .99999999 1e30 1.0141205e31 -1.0141205e31 3e38 {
        foreach op in + - * / {
            generate float a = z
            generate float b = z
            display "`op' `k'"
            replace a = a `op' `k'
            replace b = cond("a" == "a", b `op' `k', 0)
            generate str24 sa = string(a, "%21x")
            generate str24 sb = string(b, "%21x")
            assert sa == sb
            drop a b sa sb
        }
    }
}
sort id
generate float a = z * .49999999
replace z = z * .49999999
display %21x z[1] " " %21x z[2] " " %21x z[5] " " %21x z[6] " " %21x z[10] " " %21x z[11]
display %21x a[1] " " %21x a[2] " " %21x a[5] " " %21x a[6] " " %21x a[10] " " %21x a[11]
