* after a sort, deleting observations, use and clear the records are in observation order
* and the map is the identity again; values stay with their observations
set obs 8
generate x = 9 - _n
generate s = string(_n)
sort x
showpoint
list x s, noobs clean
drop in 2/3
keep if x != 4
showpoint
list x s, noobs clean
save mapident_t, replace
generate y = -x
sort y
use mapident_t, clear
showpoint
list x s, noobs clean
