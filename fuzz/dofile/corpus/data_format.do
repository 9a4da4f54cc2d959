* format: both word orders, the checks, and the listing of formats
set obs 2
generate x = _n
generate y = 2
generate str5 s = "ab"
generate averyveryverylongvariablename = 3
format x %9.2f
format %12s s
format x y
capture noisily format x s %10s
display _rc
capture noisily format s %9.2f
display _rc
capture noisily format x %10s
display _rc
capture noisily format x %junk
display _rc
capture noisily format x y
display _rc
* nothing failed above changed a format
format x s
* alone, only formats too long for the describe column are listed
format
