* A likelihood that no longer moves while its gradient stays large (an offset far beyond the
* data) ends at the iteration limit, given or set, instead of iterating for ever.
clear
set obs 10
generate y = mod(_n, 2)
generate x = _n
generate double z = cond(_n < 5, 1e305, -1e305)
foreach cmd in _logit _probit {
    quietly `cmd' y x, offset(z) iterate(3)
    assert e(N) == 10
    set maxiter 20
    quietly `cmd' y x, offset(z)
    assert e(N) == 10
    set maxiter 16000
}
