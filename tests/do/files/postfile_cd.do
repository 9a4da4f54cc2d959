* A postfile writes where it was opened, whatever folder a later cd moves to.
mkdir sub
postfile h x using made, every(1) replace
cd sub
post h (1)
post h (2)
post h (3)
postclose h
cd ..
capture confirm file sub/made.dta
assert _rc == 601
use made, clear
assert _N == 3 & x[1] == 1 & x[3] == 3
