* A variable label holds at most 80 bytes however it is made, and describe shows it.
local d : env NEXUM_TESTDIR
insheet using "`d'/textdata/longhead.csv", clear
local l : variable label sales
assert length(`"`l'"') == 80
assert substr(`"`l'"', 1, 6) == "Sales "
quietly describe
local y
forvalues i = 1/9 {
    local y `y'yyyyyyyyyy
}

* A label language switched in from a characteristic.
clear
set obs 2
generate x = 1
label variable x "short"
label language other, new
char x[_lang_v_default] `y'
label language default
local l : variable label x
assert `"`l'"' == substr("`y'", 1, 80)
quietly describe

* A dummy's label built from long string values by tabulate.
generate str90 s = "`y'" + string(_n)
quietly tabulate s, generate(d)
local l : variable label d1
assert length(`"`l'"') == 80
quietly describe
