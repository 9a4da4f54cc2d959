* count, assert and drop under by
set obs 6
generate g = mod(_n,2)
generate x = _n
sort g
by g: count if x>2
by g: assert x<6
by g: assert x<7
by g: drop if x==max(x,4)
count
