* generate, replace and count over more observations than one block holds: missing values,
* if and in, by-groups, promotion and storage rounding. Each value is checked against the
* same expression kept to one observation at a time (a string test in it keeps it there).
set obs 1000
generate double x = mod(_n*37, 101) - 20
replace x = . if mod(_n, 17) == 0
replace x = .a if mod(_n, 29) == 0
generate double w = x/7 in 5/990
generate byte b = mod(_n, 9)
generate float f = x/3
generate int g = floor(_n/300)
foreach e in "x*2 + 1" "w^2 - f/b" "cond(x > 10, b, -b, .b)" "!missing(x, f) & b > 3" "x[_n-1] + f[_n+1] - b[x]" "round(w, .25) + mod(x, 7)" "min(x, b, f) + max(w, 2)" "_n*_N - group(7)" "ln(x) + sqrt(w) + normal(f)" "x/0 + 1e308*10" "-x^.5 + (x >= .a) + (x < .)" {
    generate double y1 = `e'
    generate double y2 = cond("a" == "a", `e', 0)
    assert y1 == y2
    drop y1 y2
    generate float y1 = `e' if b > 2 in 10/900
    generate float y2 = cond("a" == "a", `e', 0) if b > 2 in 10/900
    assert y1 == y2
    drop y1 y2
    generate int y1 = `e' if x < 40
    generate int y2 = cond("a" == "a", `e', 0) if x < 40
    assert y1 == y2
    drop y1 y2
}
sort g
by g: generate double y1 = x - x[_n-1] + _N*_n
by g: generate double y2 = cond("a" == "a", x - x[_n-1] + _N*_n, 0)
assert y1 == y2
drop y1 y2
count if x > 10
count if x > 10 & "a" == "a"
count if missing(x, w) in 100/700
by g: count if b == 3
capture noisily assert x > 0 if b > 1 in 10/900
capture noisily assert x > 0 & "a" == "a" if b > 1 in 10/900
assert x < 81 | missing(x)
generate double s = sum(x)
display %21x s[1000]
generate byte z = mod(_n, 100)
replace z = z + 1000
replace z = z / 3 if b > 4
replace z = .b in 1/50
replace z = z * 1e10 in 500/600
display %21x z[1] " " %21x z[7] " " %21x z[550] " " %21x z[1000]
replace b = b + .5 if b < 3, nopromote
replace b = b * 100 in 1/400, nopromote
replace b = x in 300/1000, nopromote
replace f = 1/w
replace f = f[_n-1] + 1 in 40/1000
display %21x f[999] " " %21x b[2] " " %21x b[999]
