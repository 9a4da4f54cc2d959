* Explicit subscripts under by and without: the variable being replaced read at its group's last
* observation, at the one being replaced and at those after it (all still as they were), and at
* those before it and at fixed places (the values just replaced, so one observation at a time);
* another variable read at any place; groups of one observation, groups that span many blocks of
* observations and groups that end inside one, missing values, signed zeros and large values,
* if clauses and an in range, storage types that replace promotes. Each result's bits go through
* hash1(), which reads every byte of every value.
set memory 40m
set obs 20000
generate long id = _n
generate double x = 1e6 * (mod(_n * 0.6180339887498949, 1) - .5) + mod(_n, 7) * 1e-9
replace x = -0 if mod(_n, 101) == 0
replace x = .a if mod(_n, 107) == 0
replace x = 1e300 in 5000
generate long g = 1 + floor(_n / 37) + floor(_n / 4000) * 1000
replace g = 99999 in 7000/16000
replace g = -5 in 17000
replace g = . in 19990/20000
generate byte b = mod(_n, 200) - 100
sort g id
program define bits
    foreach v of local 0 {
        lumo: printf("%s %12.0f\n", "`v'", hash1(nx_data(., "`v'")))
    }
end
program define fresh
    capture drop m*
    by g: generate double m = sum(x)
    generate double m2 = x
    generate float mf = x
    generate int mi = b
    generate byte mb = b
end
fresh
by g: replace m = m[_N] / _N
by g: replace m2 = m2[_n + 1] - m2
by g: replace mf = mf[_N] * 2 + mf[_n]
by g: replace mi = mi[_N] / 3
by g: replace mb = mb[_n + 2] * 2
bits m m2 mf mi mb
fresh
by g: replace m = m[_n - 1] + x
by g: replace m2 = m2[1] + 1
by g: replace mf = mf[_N - 1]
by g: replace mi = mi[_n - 1] + mi
bits m m2 mf mi
fresh
by g: replace m = m[_N] / _N if mod(id, 3)
by g: replace m2 = m2[_n + 1] if b > 0
replace mf = mf[_n + 1] in 300/19000
by g: replace mi = mi[_N] * 1000
bits m m2 mf mi
fresh
replace m = m[_N] / _N
replace m2 = m2[_n + 1] + m2[_n + 3]
replace mf = mf[_n - 1] if b < 0
bits m m2 mf
fresh
by g: generate double d1 = x - x[_n - 1]
by g: generate double d2 = x[_N] - x[1]
by g: generate double d3 = m[_N] / _N if b > 0
generate double d4 = x[_n + 1] - x[_n - 1]
bits d1 d2 d3 d4
* the group mean as two steps
fresh
by g: replace m = m[_N] / _N
by g: generate double mm = sum(x)
by g: replace mm = mm[_N] / _N
assert m == mm
bits m mm
