* Comparisons, logical operators and if conditions over more observations than one block holds,
* under both versions' rules for missing values, with extended missing values, every storage
* type, and the records out of order after a sort. Each result is checked against the same
* work kept to one observation at a time (a string test in the expression keeps it there).
set obs 1500
generate double x = mod(_n*37, 101) - 20
replace x = . if mod(_n, 17) == 0
replace x = .a if mod(_n, 29) == 0
replace x = .z if mod(_n, 31) == 0
generate double id = _n
generate double k = mod(_n*7919, 1500)
generate byte b = mod(_n, 9)
replace b = .b if mod(_n, 23) == 0
generate float f = x/3
generate int i = x*100
generate long l = x*1000
foreach pass in 1 2 {
    if `pass' == 2 sort k
    foreach v in 10 7 {
        foreach e in "x > 50" "x >= 50" "x < 5 | b == 3" "x <= . & b != .b" "x == .a" "x != .z" "x > .a" "!(f < 2) & i >= 0" "l == 1000*x" "b < . & x > b" ".a < x" {
            version `v': generate byte y1 = `e'
            version `v': generate byte y2 = cond("a" == "a", `e', 0)
            assert y1 == y2
            version `v': count if `e'
            local n1 = r(N)
            version `v': count if cond("a" == "a", `e', 0)
            assert r(N) == `n1'
            drop y1 y2
        }
    }
    foreach t in byte int long float double {
        foreach c in "x > 50" "x > -100" "mod(id, 97) == 0" "x >= .a" "0" {
            generate `t' y1 = b
            generate `t' y2 = b
            replace y1 = x/4 + 1 if `c'
            replace y2 = cond("a" == "a", x/4 + 1, 0) if cond("a" == "a", `c', 0)
            assert y1 == y2
            replace y1 = 1 if `c', nopromote
            replace y2 = 1 if cond("a" == "a", `c', 0), nopromote
            assert y1 == y2
            * Constants, missing and extended missing among them, stored through the mask.
            foreach k in .a . .z 2.5 -0 100000 {
                replace y1 = `k' if `c', nopromote
                replace y2 = `k' if cond("a" == "a", `c', 0), nopromote
                assert y1 == y2
            }
            * A constant that needs a wider type: promoted where the mask first meets it.
            replace y1 = 40000 if `c'
            replace y2 = 40000 if cond("a" == "a", `c', 0)
            assert y1 == y2
            foreach w in byte int long float double {
                capture confirm `w' variable y1
                local r1 = _rc
                capture confirm `w' variable y2
                assert _rc == `r1'
            }
            replace y1 = y1 + 1000
            replace y2 = cond("a" == "a", y2 + 1000, 0)
            assert y1 == y2
            drop y1 y2
        }
    }
    foreach c in "x > 50" "x < . & b > 2" "mod(id, 97) != 0" "x == .z" {
        preserve
        keep if `c'
        summarize id
        local n1 = r(N)
        local s1 = r(sum)
        restore
        preserve
        keep if cond("a" == "a", `c', 0)
        summarize id
        assert r(N) == `n1' & r(sum) == `s1'
        restore
        preserve
        drop if `c'
        summarize id
        local n1 = r(N)
        local s1 = r(sum)
        restore
        preserve
        drop if cond("a" == "a", `c', 0)
        summarize id
        assert r(N) == `n1' & r(sum) == `s1'
        restore
    }
}
