* use with a variable list, an if clause or an in range
set obs 10
generate a = _n
generate b = _n*2
generate str3 c = "x"
save x, replace
use in 5/10 using x, clear
display _N " " a[1] " " b[6]
use if b>12 using x, clear
display _N " " a[1]
use c b if a<3 using x, clear
display _N " " c[1] " " b[2]
capture display a
display _rc
use a a in 2/3 using x, clear
display _N " " a[1]
capture display b
display _rc
use b
use b using x
generate z = 1
use b using x
display _N
capture use nosuch using x, clear
display _rc " " _N
use if nosuch>1 using x, clear
use in 20/30 using x, clear
use a if using x, clear
use a using nosuch, clear
use a using x, clear bogus
