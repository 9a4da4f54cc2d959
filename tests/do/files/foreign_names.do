* Names no command could give, from other programs' files (files of this program edited here):
* xmluse refuses a variable's name with a blank, a trailing blank or a tab inside (198, as
* rename would); fdause names such a variable v# of its place, the name its label; whatever is
* read saves and opens again.
clear
set obs 2
generate abc = _n
generate keep = 1
xmlsave x, replace
foreach bad in "a b" "abc " "a\tb" {
    filefilter x.xml y.xml, from(varname='abc') to(varname='`bad'') replace
    capture noisily xmluse y, clear
    assert _rc == 198
}
clear
set obs 2
generate keep = 1
generate abcdefgh = 10 * _n
fdasave f, replace
local tab = char(9)
local labels `""a b" "a`tab'b""'
local k 0
foreach bad in "A B     " "a\tb     " {
    local ++k
    filefilter f.xpt g.xpt, from(ABCDEFGH) to(`bad') replace
    fdause g, clear
    assert `"`: variable label v2'"' == `"`: word `k' of `labels''"'
    quietly save g, replace
    use g, clear
    assert v2 == 10 * _n & keep == 1
}
