* serset create over several blocks of observations: each numeric type's missing values, the
* omit rules (runs of all-missing observations among them), if and in ranges, and a string
clear
set obs 2500
generate double y = mod(_n * 7919, 1003) / 7
generate float x = mod(_n * 104729, 983) / 3
generate int i = mod(_n, 17)
generate str4 s = substr("abcd", 1, mod(_n, 5))
replace y = . if mod(_n, 13) == 0
replace x = .b if mod(_n, 13) == 0
replace y = .a if mod(_n, 7) == 0
replace i = .c if mod(_n, 11) == 0
replace i = . if mod(_n, 13) == 0
replace y = . in 1020/1030
replace x = . in 1020/1030
replace i = .z in 1020/1030
preserve
serset create y x i s 
serset use, clear
_datasignature
assert "`r(datasignature)'" == "2490:4(83885):2733700360:2375175718"
restore
preserve
serset create y x i 
serset use, clear
_datasignature
assert "`r(datasignature)'" == "2490:3(46413):1895618651:601200025"
restore
preserve
serset create y x i s , omitanymiss
serset use, clear
_datasignature
assert "`r(datasignature)'" == "1791:4(83885):3667467322:2234263431"
restore
preserve
serset create y x i , omitallmiss
serset use, clear
_datasignature
assert "`r(datasignature)'" == "2298:3(46413):1260390089:2040231937"
restore
preserve
serset create y x i s , omitnothing
serset use, clear
_datasignature
assert "`r(datasignature)'" == "2500:4(83885):3878525710:2701538679"
restore
preserve
serset create y x i if i > 3, omitanymiss
serset use, clear
_datasignature
assert "`r(datasignature)'" == "1367:3(46413):1590653706:1272904626"
restore
preserve
serset create y x i s in 100/2100
serset use, clear
_datasignature
assert "`r(datasignature)'" == "1991:4(83885):2316238289:3911484059"
restore
preserve
serset create x in 1000/1040
serset use, clear
_datasignature
assert "`r(datasignature)'" == "31:1(41611):2819492516:460878359"
restore
* Blocks with no missing value (kept whole, their records read at a fixed stride) beside
* blocks with some, against the sorted road, which writes one observation at a time: the
* count, each variable's minimum and maximum, and the values.
clear
set obs 5000
generate long k = _n
generate double y = mod(_n * 7919, 1003) / 7 - 60
generate float x = -mod(_n * 104729, 983) / 3
generate byte b = mod(_n, 90) - 40
generate str3 s = substr("xyz", 1, mod(_n, 4))
replace y = . in 3000
replace x = .a in 4500
replace b = .c in 4500
replace y = . in 4500
foreach opt in "" "omitanymiss" "omitallmiss" "omitnothing" {
  local w 0
  foreach way in "" "sort(k)" {
    serset create y x b s, `opt' `way'
    local facts `r(N)'
    foreach v in y x b {
      local lo : serset min `v'
      local hi : serset max `v'
      local facts `facts' `lo' `hi'
    }
    preserve
    serset use, clear
    quietly _datasignature
    local facts `facts' `r(datasignature)'
    restore
    local ++w
    local f`w' `facts'
  }
  display "`opt': `f1'"
  assert "`f1'" == "`f2'"
}
* The minimum and maximum of blocks without missing values (taken four values at a time)
* against the sorted road: extremes in each position of a group of four, in a block's last
* values and in a last block of seven, zeros of both signs, and one short dataset.
clear
set obs 2055
generate long k = _n
local i 0
foreach e in "mod(_n*7919, 1009) - 500" "cond(_n == 2053, -1e300, _n/3)" "cond(_n == 1026, 1e300, -_n)" "cond(_n == 1023, -7.25, 0)" "cond(mod(_n, 2), -0, 0) + (_n == 5)" "cond(_n > 2050, -5, 3)" {
  local ++i
  generate double y`i' = `e'
}
foreach r in "" "in 1/5" "in 2/2054" {
  forvalues w = 1/`i' {
    serset create y`w' `r'
    local lo : serset min y`w'
    local hi : serset max y`w'
    serset create y`w' `r', sort(k)
    local lo2 : serset min y`w'
    local hi2 : serset max y`w'
    assert "`lo'" == "`lo2'" & "`hi'" == "`hi2'"
  }
}
assert "`lo'" == "-5" & "`hi'" == "3"
