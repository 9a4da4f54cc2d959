* xmluse cuts the data label and variable labels at their limits on whole characters, so a
* dataset read back still declares itself UTF-8; describe breaks a label word longer than its
* field between characters (the run's output must be valid UTF-8).
local e40 : display _dup(40) "é"
local e39 : display _dup(39) "é"
clear
set obs 1
generate x = 1
label variable x "`e40'"
label data "`e40'"
xmlsave c7x, replace
xmluse c7x, clear
assert `"`: variable label x'"' == "`e39'"
assert `"`: data label'"' == "`e39'"
save c7x, replace
use c7x, clear
xmlsave c7y, replace
file open f using c7y.xml, read text
file read f line
file close f
assert strpos(`"`line'"', `"encoding="UTF-8""') > 0
* a character of 2, 3 and 4 bytes across the cut
foreach c in "é" "€" "😀" {
    local t : display _dup(78) "a" "`c'"
    clear
    set obs 1
    generate x = 1
    label variable x `"`t'"'
    xmlsave c, replace
    xmluse c, clear
    local want : display _dup(78) "a"
    assert `"`: variable label x'"' == "`want'"
}
* describe: the label beside the obs line and in describe using
clear
set obs 1
generate x = 1
label data "`e40'"
describe
save lab, replace
describe using lab
foreach w in 60 61 62 63 {
    set linesize `w'
    describe
}
