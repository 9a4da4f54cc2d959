* set seed from a number and from the state text; the same seed gives the same stream
set seed 123
assert c(seed) == "Xcbb15d9fc43f462544a474abacbdd93d2557"
local s = c(seed)
set obs 5
gen double u1 = runiform()
set seed 123
gen double u2 = runiform()
assert u1 == u2
set seed `s'
gen double u3 = runiform()
assert u3 == u1
set seed 123456789
assert c(seed) == "X075bcd151f123bb5159a55e50022865746ad"
set seed -5
local a = runiform()
set seed 5
local b = runiform()
assert `a' == `b'
capture set seed
assert _rc == 198
capture set seed 1 2
assert _rc == 198
capture set seed 2147483648
assert _rc == 198
capture set seed X075bcd151f123bb5159a55e50022865746ae
assert _rc == 198
