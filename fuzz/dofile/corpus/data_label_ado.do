* label, describe and clear as users type them; label save written and run back
set obs 3
generate x = _n
label define yn 1 "yes" 2 `"say "no""' 3 "a $ sign" 4 "back`=char(96)'quote"
label values x yn
label variable x "the x"
describe
label save yn using yn.do, replace
type yn.do
label drop yn
do yn.do
label list yn
clear
describe
clear x
