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
