* A do-file whose automatic restore fails says so on a line of its own, before its end, and
* ends with the code; the data come back with restore once there is room.
set memory 10m
set obs 20000
forvalues i = 1/20 {
    quietly generate double x`i' = _n
}
file open f using inner.do, write replace
file write f "preserve" _n "drop _all" _n "quietly set memory 1m" _n
file close f
do inner.do
display _N
quietly set memory 10m
restore
display _N
