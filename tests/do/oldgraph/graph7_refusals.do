* The old graph command refuses what it cannot draw: a string variable where a number is needed
* (by name, whatever the kind), no observation to show (every kind alike), a title past its limit.
clear
set obs 6
gen str3 ozone = "NA"
gen temp = _n
gen w = 0
gen m = .
* ---- string variables
foreach opts in "" ", box" ", ylog" ", oneway" ", bar" ", matrix" ", pie" ", star" ", histogram" {
    capture noisily graph7 temp ozone`opts'
    assert _rc == 109
}
capture noisily graph7 ozone
assert _rc == 109
* a string variable still groups
graph7 temp, by(ozone) bar
* ---- no observations
foreach k in bar oneway box matrix pie star {
    capture noisily graph7 temp temp if temp > 10, `k'
    assert _rc == 0
}
graph7 m, oneway
graph7 m, bar
graph7 temp [aweight = w], oneway
graph7 temp [aweight = w], bar
drop if temp > 0
graph7 temp, oneway
graph7 temp, bar
* ---- titles hold at most 69 characters
set obs 3
replace temp = _n
graph7 temp temp, title("123456789012345678901234567890123456789012345678901234567890123456789")
capture noisily graph7 temp temp, title("1234567890123456789012345678901234567890123456789012345678901234567890")
assert _rc == 198
capture noisily graph7 temp, bar b2title(12345678901234567890123456789012345678901234567890 12345678901234567890)
assert _rc == 198
