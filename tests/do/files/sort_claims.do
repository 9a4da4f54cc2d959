* A file whose sort list claims an order its data do not have (damaged/sorted_*.dta, from
* damaged_dta.py; an XML file edited here): the claim holds only as far as the data keep it,
* with a note, so by refuses the data until they are sorted and sort sorts them.
local d : environment NEXUM_TESTDIR
copy "`d'/damaged/sorted_not.dta" sorted_not.dta
copy "`d'/damaged/sorted_part.dta" sorted_part.dta
use sorted_not
display "`: sortedby'"
capture noisily by g: generate n = _n
sort g
by g: generate n = _n
list, noobs
* sorted by g h over g 1 1 2 and h 2 1 3: by g holds
use sorted_part, clear
display "`: sortedby'"
use in 1/2 using sorted_part, clear
display "`: sortedby'"
use if h > 1 using sorted_part, clear
display "`: sortedby'"
use h g using sorted_part, clear
display "`: sortedby'"
use in 2/3 using sorted_part, clear
display "`: sortedby'"
* _merge cannot match by keys whose using records break their order: the master stays
clear
set obs 2
generate g = _n
generate m = 10 * _n
sort g
capture noisily _merge g using sorted_not
display _rc " " _N " " c(k)
* xmluse of a sort list over data out of its order
clear
set obs 3
generate g = _n
generate v = 1
sort g
xmlsave xs, replace
filefilter xs.xml xu.xml, from(<v>3.000000000000000</v>) to(<v>1.000000000000000</v>) replace
xmluse xu, clear
display "`: sortedby'"
list, noobs
capture noisily by g: generate n = _n
