* _GetRho: fixture P (the likelihood falls from rho 0: the floor 0.1), tau
* for logit, the vector written back with its names, a rising likelihood, a
* given rule, per-panel log shifts, and the failures
input id y
1 1
1 0
2 1
2 0
end
generate one = 1
matrix b = (0)
_GetRho y, w(one) b(b) probit rho(r) ivar(id) noconstant quad(2)
display %10.0g scalar(r) "  " %10.0g b[1,1] "  " %10.0g ln(1/9)
matrix list b
_GetRho y, w(one) b(b) logit rho(r) ivar(id) noconstant quad(2)
_GetRho y, w(one) b(b) cloglog rho(r) ivar(id) noconstant quad(2) nolog
display %10.0g scalar(r)
* rising: ten panels of four equal outcomes stop at the eighth value
preserve
clear
set obs 40
generate id = ceil(_n/4)
generate y = mod(id, 2)
generate one = 1
matrix b = (0, 0)
_GetRho y, w(one) b(b) logit rho(r) ivar(id) quad(8)
display %10.0g scalar(r) "  " %10.0g ln(.7/.3)
matrix list b
* a rule in avar() and wvar() is used as it stands; one alone is ignored
generate double a = .
generate double w = .
_GetQuad, quad(8) avar(a) wvar(w)
matrix b = (0, 0)
_GetRho y, w(one) b(b) logit rho(r) ivar(id) quad(8) avar(a) wvar(w) nolog
display %10.0g scalar(r)
replace a = 100
matrix b = (0, 0)
_GetRho y, w(one) b(b) logit rho(r) ivar(id) quad(8) avar(a) nolog
display %10.0g scalar(r)
replace w = 100
matrix b = (0, 0)
_GetRho y, w(one) b(b) logit rho(r) ivar(id) quad(8) wvar(w) nolog
display %10.0g scalar(r)
* a panel of 1100 coin flips underflows without a shift and not with one
clear
set obs 1100
generate id = 1
generate y = mod(_n, 2)
generate one = 1
generate lf = 1100 * ln(normal(0))
matrix b = (0)
capture noisily _GetRho y, w(one) b(b) probit rho(r) ivar(id) noconstant quad(4)
display _rc
matrix b = (0)
_GetRho y, w(one) b(b) probit rho(r) ivar(id) noconstant quad(4) logF(lf)
restore
* failures
capture noisily _GetRho y, b(b) probit rho(r) ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) probit rho(r) ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) b(nosuch) probit rho(r) ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) b(b) rho(r) ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) b(b) probit logit rho(r) ivar(id) noconstant quad(2)
display _rc
matrix b2 = (0 \ 0)
capture noisily _GetRho y, w(one) b(b2) probit rho(r) ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) b(b) probit ivar(id) noconstant quad(2)
display _rc
capture noisily _GetRho y, w(one) b(b) probit rho(r) noconstant quad(2)
display _rc
generate x = _n
matrix b = (0, 0)
capture noisily _GetRho y x, w(one) b(b) probit rho(r) ivar(id) quad(2)
display _rc
capture noisily _GetRho y, w(one) b(b) probit rho(r) ivar(id) quad(5)
display _rc
capture noisily _GetRho y in 2/4 if y, w(one) b(b) probit rho(r) ivar(id) quad(2)
display _rc
