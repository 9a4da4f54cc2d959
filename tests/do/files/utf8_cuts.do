* Text cut at a byte limit ends on a whole character: a variable label at 80 bytes, an insheet
* cell at 244, a string stored into a shorter type; the dataset then still declares itself
* UTF-8 when saved as XML.
local a78 : display _dup(78) "a"
local a243 : display _dup(243) "a"
clear
set obs 1
generate x = 1
label variable x "`a78'aü and more"
local l : variable label x
assert `"`l'"' == "`a78'a"
label variable x "`a78'ü€"
local l : variable label x
assert `"`l'"' == "`a78'ü"
label data "`a78'a€"
assert `"`: data label'"' == "`a78'a"
* a string type shorter than the text
generate str3 s = "aü€"
assert s == "aü"
generate str2 u = "a€"
assert u == "a"
generate str4 t = "😀x"
assert t == "😀"
xmlsave cut, replace
file open f using cut.xml, read text
file read f line
file close f
assert strpos(`"`line'"', `"encoding="UTF-8""') > 0
* an insheet cell past its limit, and a names line's label
file open f using long.csv, write text replace
file write f "`a78'ü€z,n" _n "`a243'ü,1" _n "`a243'a€,2" _n
file close f
insheet using long.csv, clear
assert c(k) == 2
* the name is the first 32 letters of the names line's cell, the label its first 80 bytes
local v : display _dup(32) "a"
assert `v' == "`a243'" in 1
assert `v' == "`a243'a" in 2
local l : variable label `v'
assert `"`l'"' == "`a78'ü"
* infile's values past 244 bytes, bare and quoted
file open f using long.raw, write text replace
file write f "`a243'€ 1" _n `""`a243'a€" 2"' _n
file close f
infile str244 s n using long.raw, clear
assert s == "`a243'" in 1
assert s == "`a243'a" in 2
assert n == 1 in 1
assert n == 2 in 2
