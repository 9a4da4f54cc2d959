* _datasignature over many blocks of observations: every storage type, strings with bytes
* after their end, missing values of each kind, and samples that leave out observations
clear
set obs 1203
generate double d = _n * 0.37
replace d = .a in 5
replace d = . in 7
replace d = .z in 1203
generate float f = _n / 3
replace f = .z in 9
generate byte b = mod(_n, 100) - 50
replace b = .b in 11
generate int i = _n * 7
generate long l = _n * 100003
replace l = . in 600
generate str5 s = substr("abcdefgh", 1, mod(_n, 6))
replace s = "abcde" in 3
replace s = "a" in 3
generate str3 t = "xy"
generate double e = -_n
_datasignature
assert "`r(datasignature)'" == "1203:8(64866):1497543727:3833523249"
_datasignature, fast
assert "`r(datasignature)'" == "1203:8(64866):1497543727:3060291324"
_datasignature d f b i l
assert "`r(datasignature)'" == "1203:5(65607):2251346077:723849414"
_datasignature d f b i l, fast
assert "`r(datasignature)'" == "1203:5(65607):2251346077:3854965053"
_datasignature l i
assert "`r(datasignature)'" == "1203:2(44211):704709474:865117431"
_datasignature s t d
assert "`r(datasignature)'" == "1203:3(61917):4117447508:4057945636"
_datasignature s t d, fast
assert "`r(datasignature)'" == "1203:3(61917):4117447508:1775109924"
_datasignature if mod(_n, 3)
assert "`r(datasignature)'" == "802:8(64866):1664355669:2764521926"
_datasignature in 17/300, fast
assert "`r(datasignature)'" == "284:8(64866):2792372112:811563438"
_datasignature b
assert "`r(datasignature)'" == "1203:1(33539):4207833457:2480521561"
_datasignature f b i l d
assert "`r(datasignature)'" == "1203:5(66599):3351051708:2761671292"
_datasignature d f b i l in 257/1203
assert "`r(datasignature)'" == "947:5(65607):1282513603:4252975648"
_datasignature e, fast nonames
assert "`r(datasignature)'" == "1203:1:3814889189:1572423104"
