* _datasignature: fixed values of its definition, and what changes it
clear
set obs 2
generate byte x = _n
_datasignature
assert "`r(datasignature)'" == "2:1(41611):2309836623:3258164228"
_datasignature, fast
assert "`r(datasignature)'" == "2:1(41611):2309836623:2316607141"
_datasignature, nonames
assert "`r(datasignature)'" == "2:1:2309836623:3258164228"
_datasignature if x > 5
assert "`r(datasignature)'" == "0:1(41611):0:0"
_datasig in 2
local one "`r(datasignature)'"
_datasig if x == 2
assert "`r(datasignature)'" == "`one'"
set obs 5
_datasignature, nodefault
assert "`r(datasignature)'" == "5:0(0):0:0"
* order of variables matters; a new name changes only the names sum
generate int y = 3 * _n
generate str4 s = "ab"
_datasignature x y s
local a "`r(datasignature)'"
_datasignature y x s
assert "`r(datasignature)'" != "`a'"
rename y z
_datasignature x z s
local b "`r(datasignature)'"
assert "`b'" != "`a'"
assert substr("`b'", strpos("`b'", ")"), .) == substr("`a'", strpos("`a'", ")"), .)
* esample
capture noisily _datasignature, esample
assert _rc == 111
capture noisily _datasignature if x > 1, esample
assert _rc == 198
