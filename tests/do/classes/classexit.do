* class exit reads its rest as =exp: a number at the last observation, a string at the first
local d : env NEXUM_TESTDIR
quietly cd "`d'"
.c = .cexit.new
display "`.c.eq'|`.c.eqtext'"
set obs 3
generate x = 10 * _n
generate str4 s = "s" + string(_n)
display "`.c.num'|`.c.text'"
display cls(".c.num")
capture noisily .c.withopt
display _rc
