* decode of whole-number codes read from a table of the label's texts, beside values that are
* not codes: missing values, labelled and not, a fraction, codes outside the label, -0, an if
* and an in restriction, a label whose codes span too widely for a table, texts cut to maxlength
set obs 9
generate double c = -3 in 1
replace c = 0 in 2
replace c = 2 in 3
replace c = 2.5 in 4
replace c = 8 in 5
replace c = .a in 6
replace c = . in 7
replace c = -0 in 8
replace c = 7 in 9
_label define l -3 "minus three" 0 "zero" 2 "two" 7 "seven" .a "not asked"
_label values c l
decode c, gen(t)
assert t == "minus three" in 1
assert t == "zero" in 2
assert t == "two" in 3
assert t == "" in 4/5
assert t == "not asked" in 6
assert t == "" in 7
assert t == "zero" in 8
assert t == "seven" in 9
local ty : type t
assert "`ty'" == "str11"
decode c if c != 2 in 2/8, gen(u) maxlength(3)
assert u == "" in 1
assert u == "zer" in 2
assert u == "" in 3/5
assert u == "not" in 6
assert u == "" in 7
assert u == "zer" in 8
assert u == "" in 9
_label define w 1 "one" 5000000 "five million" -5000000 "minus"
_label values c w
replace c = 5000000 in 3
replace c = -5000000 in 4
decode c, gen(v)
assert v == "five million" in 3
assert v == "minus" in 4
assert v == "" if !inlist(_n, 3, 4)
