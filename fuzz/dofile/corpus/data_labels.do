* value labels: define, add, modify, list, dir, copy, drop; variable and dataset labels
set obs 3
generate x = _n
_label define yn 0 no 1 yes
_label define yn 0 no 1 yes
_label define yn 0 no, add
_label define yn 0 no 1 yes, modify
_label define yn 1.5 x, add
_label define yn . x, add
_label define yn 7, add
_label define yn 7 "seven" 8, add
_label define yn .a "missing a" -5 minus, add
_label define yn 2 "", modify
_label list yn
_label define yn 2 "", modify
_label define yn 5 "", add
_label list
display r(k) " " r(min) " " r(max) " " r(hasemiss)
_label define e, add
_label list e
display r(k) " " r(min) " " r(max) " " r(hasemiss)
_label define n2 1 a 1 b
_label list n2
_label define
_label define yn
_label define 1bad 1 a
_label define sp 1 `"a "quoted", text"' 2 "b, c"
_label list sp
_label dir
display "`r(names)'"
_label dir junk
_label copy yn yn2
_label copy yn yn2
_label copy yn yn2, replace
_label copy nosuch z
_label values x yn
local f : format x
display "`f'"
_label define yn 3 "a much longer text", add
local f : format x
display "`f'"
_label values x yn, nofix
_label values x yn junk
_label values x yn, foo
_label values x undefinedyet
local l : value label x
display "`l'"
_label values x
local l : value label x
display "[`l']"
generate str3 s = "a"
_label values s yn
_label variable x "the x variable"
local l : variable label x
display "`l'"
_label variable x
local l : variable label x
display "[`l']"
_label variable x "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
local l : variable label x
display "`l'"
_label variable nosuch "a"
_label variable
_label variable x "a" "b"
_label data "My data"
_label define odd 1 `"a \$dollar, a `"nested"' quote and a \` backquote"' .b "dot b"
_label save odd yn using saved
type saved.do
_label save odd using saved
_label save odd using saved, replace
_label save nosuch using saved, replace
_label save odd
version 5: _label save odd using old
type old.do
_label drop odd
_label drop nosuch
_label drop
_label drop yn2 yn2
_label drop _all
_label dir
_label bogus
_label l
