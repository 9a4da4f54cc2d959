clear
set obs 1
generate double x = 1e20
compress
