* in ranges: only a number below zero is an invalid observation number; 0 and
* ranges outside the data are out of range
set obs 10
generate x = _n
list in 0/3
list in 3/2
list in 0
list in -10
list in -11
list in -12
list in 2/-10
list in 9/12
list in z
list in -1
save t
use in 0/3 using t, clear
