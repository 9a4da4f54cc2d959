* Every file the program writes for itself or for the user, written after a fit (its sample
* marker among the variables) while a program holds temporary variables, and read back by this
* build's own readers: none is refused, and none of the user's holds the marker.
clear
set obs 12
generate k = _n
generate y = 2 * k + mod(k, 5)
generate x = mod(k, 4)
generate str3 s = "s" + string(k)
label define xl 0 "none" 1 "one"
label values x xl
char _dta[origin] own
quietly _regress y x if k > 2
generate z = y - 1
sort x k

program define own_files
    tempvar w
    generate `w' = 10 * k
    marksample touse
    local keep `w' `touse'
    * snapshots: preserve and restore, and the automatic one at a program's end
    preserve
    drop z
    restore
    confirm variable `keep' z
    quietly count if e(sample)
    assert r(N) == 10
    nested_snapshot
    confirm variable `keep'
    assert "`: sortedby'" == "x k"
    * a tempfile, read by use, append and _merge
    tempfile tf
    quietly save `tf'
    quietly describe using `tf'
    assert r(k) == 7
    quietly append using `tf'
    assert _N == 24
    quietly drop in 13/l
    quietly _merge using `tf'
    drop _merge
    sort x k
    * the user's files: save, save with all, postfile, XML, XPORT, text, sersets, graphs
    quietly save plain, replace
    quietly save withall, replace all
    quietly xmlsave x, replace
    quietly fdasave f, replace rename
    quietly outsheet using o.txt, replace
    postfile h long(k) double(y) str3(s) using p, replace
    forvalues j = 1/3 {
        post h (k[`j']) (y[`j']) (s[`j'])
    }
    postclose h
    serset create y x `w'
    file open fh using s.ser, write binary replace
    file sersetwrite fh
    file close fh
    quietly graph7 y x, saving(g, replace)
end
program define nested_snapshot
    preserve
    quietly keep in 1/3
end

own_files
* each read back
quietly describe using plain
assert r(k) == 7
use plain, clear
quietly count if e(sample)
assert r(N) == 0 & _N == 12 & "`: sortedby'" == "x k"
quietly _regress y x if k > 2
use withall, clear
quietly count if e(sample)
assert r(N) == 10
xmluse x, clear
assert _N == 12 & "`: value label x'" == "xl" & "`: char _dta[origin]'" == "own"
fdause f, clear
assert _N == 12
insheet using o.txt, clear
assert _N == 12
use p, clear
assert _N == 3 & k[3] == 12 & s[3] == "s12"
serset clear
file open fh using s.ser, read binary
file sersetread fh
file close fh
serset use, clear
assert _N == 12
graph7 using g
