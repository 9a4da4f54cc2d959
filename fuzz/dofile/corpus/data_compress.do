* compress demotes to the smallest type that holds every value
set obs 10
generate int i = _n
generate float f = 1.5
generate float g = 40000
generate double d = 70000
generate str20 t = "abcdefg"
generate str5 u = "abcde"
replace i = .a in 2
compress
display i[2]
compress
