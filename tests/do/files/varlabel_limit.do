* A variable label holds at most 80 bytes however it is made, and describe shows it.
insheet using "$NEXUM_TESTDIR/textdata/longhead.csv", clear
local l : variable label v1
assert length(`"`l'"') == 80
assert substr(`"`l'"', 1, 6) == "Sales "
quietly describe

* A label language switched in from a characteristic.
clear
set obs 1
generate x = 1
label variable x "short"
label language other, new
char x[_lang_v_default] `"`=90*"y"'"'
label language default
local l : variable label x
assert `"`l'"' == 80*"y"
quietly describe

* A dummy's label built from long string values by tabulate.
clear
set obs 2
generate str90 s = 90*"z" + string(_n)
quietly tabulate s, generate(d)
local l : variable label d1
assert length(`"`l'"') == 80
quietly describe
