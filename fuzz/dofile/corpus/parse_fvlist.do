* factor-variable lists: terms, bases, interactions, the parser diagnostics
set obs 4
generate a = _n
generate b = mod(_n, 2)
generate x = _n / 2
generate gnp = _n
char _dta[_TStvar] a
sort a
testfv a b, huh
testfv i(a b)
dumpfv
testfv i(a(3) b(freq)*c(x)) L.gnp x
dumpfv
testfv i(a(none)*b) if a > 1
dumpfv
testfv i()
dumpfv
testfv i(a(#1))
testfv i(a(foo))
testfv i(a*b*
testfv i(nosuch)
testfv i(a), bogus
testfv double
