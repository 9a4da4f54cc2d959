* summarize of values near the largest storable one: the mean (and the variance, where it is
* storable) is the storable answer even where the sum passes the largest storable value, which
* makes r(sum) missing; plain, detail, meanonly and weighted.
clear
input double x w
3e307 1
6e307 3
end
foreach opt in "" ", detail" ", meanonly" {
    summarize x `opt'
    assert reldif(r(mean), 4.5e307) < 1e-15
    assert r(sum) == .
}
summarize x
assert r(Var) == .
summarize x [aweight=w]
assert reldif(r(mean), 5.25e307) < 1e-15
replace x = 8e307
foreach opt in "" ", detail" ", meanonly" {
    summarize x `opt'
    assert r(mean) == 8e307
    assert r(sum) == .
}
foreach wt in aweight fweight {
    summarize x [`wt'=w]
    assert r(mean) == 8e307
    assert r(Var) == 0
    summarize x [`wt'=w], detail
    assert r(mean) == 8e307
    assert r(Var) == 0
}
replace x = -x
summarize x, detail
assert r(mean) == -8e307 & r(Var) == 0
* within range the mean is the sums' quotient, as before
replace x = 4e307 in 1
summarize x
assert r(mean) == (4e307 - 8e307) / 2
