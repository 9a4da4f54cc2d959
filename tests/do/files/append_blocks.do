* append of a file bigger than one read block: the layouts agree (a whole record a copy), the
* master's types and order differ (each variable copied over the block, strings cut at their
* end, numbers converted), and the master lacks variables (missing in its observations)
set memory 200m
set obs 300000
generate double a = _n / 3
generate float b = _n / 7
generate int c = mod(_n, 30000)
generate str3 s = substr("xyz", 1, mod(_n, 4))
replace a = .a in 7
replace b = .z in 299999
save apa, replace
append using apa
_datasignature
assert "`r(datasignature)'" == "600000:4(102372):4259850418:2512882099"
drop _all
set obs 5
generate float b = 1
generate double a = 2
generate str5 s = "hello"
generate long c = 3
append using apa
_datasignature
assert "`r(datasignature)'" == "300005:4(99404):686563935:1389862254"
append using apa
_datasignature
assert "`r(datasignature)'" == "600005:4(99404):4060308550:4247808367"
drop _all
set obs 3
generate double a = 1
append using apa
_datasignature
assert "`r(datasignature)'" == "300003:4(102372):769296252:743864394"
