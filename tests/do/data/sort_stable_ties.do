* sort, stable by one key of few integer values: ties keep their order, missing values (. and
* .a to .z) last in their order; then a sort with ties, whose order the generator decides
clear
set obs 6000
generate long o = _n
generate long g = mod(_n * 7919, 300) - 100
replace g = . if mod(_n, 97) == 0
replace g = .a if mod(_n, 89) == 0
replace g = .z if mod(_n, 83) == 0
generate byte b = mod(_n, 7)
generate double d = mod(_n, 13) - 6.5
sort g, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):553212393:3876554950"
drop k
sort o
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):427329085:369675369"
drop k
sort b, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):637515133:3961260813"
drop k
sort o
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):427329085:369675369"
drop k
generate long mo = -o
sort mo
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3016155003:4136780288"
drop k
drop mo
sort b, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3767378227:2940218557"
drop k
sort o
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):427329085:369675369"
drop k
sort g in 100/5000, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):4072068697:1010372421"
drop k
sort o
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):427329085:369675369"
drop k
sort d, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3645406659:3958514663"
drop k
sort b
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):2448319801:2094331087"
drop k
sort o
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):427329085:369675369"
drop k
generate long mo = -o
sort mo
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3016155003:4136780288"
drop k
drop mo
sort g, stable
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3463946766:2606802813"
drop k
sort b
generate double k = o * _n
_datasignature k
assert "`r(datasignature)'" == "6000:1(42755):3411580558:1549666046"
drop k
