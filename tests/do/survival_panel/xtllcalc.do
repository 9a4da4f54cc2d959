* _XTLLCalc and _GetAdap: the two-panel fixture by the plain rule, the names of g and negH,
* option failures and their messages, the in range, todo(0), madapt storing each panel's rule
* at all of its observations, a censoring code read by truncation
set obs 4
generate id = cond(_n <= 2, 1, 2)
generate y = _n == 1
generate double xb = 0
generate one = 1
generate double ll = .
matrix b = (0)
_XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) logit noconstant
list ll, noobs
matrix list g
matrix list H
matrix b = (0)
matrix colnames b = eq1:lnsig2u
_XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) logit noconstant
matrix list g
matrix list H
* failures
matrix b2 = (0 \ 0)
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b2) g(g) negH(H) quad(1) ivar(id) logit noconstant
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) logit probit noconstant
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) noconstant
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) quad(1) ivar(id) logit noconstant
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) shat(one) b(b) g(g) negH(H) quad(1) ivar(id) logit noconstant
display _rc
capture noisily _XTLLCalc y y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) intreg noconstant
display _rc
capture noisily _XTLLCalc y, xbeta(xb) lnf(ll) noadapt b(b) g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(nosuch) g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(5) ivar(id) logit noconstant
display _rc
matrix b11 = J(1, 11, 0)
set matsize 10
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b11) g(g) negH(H) quad(1) ivar(id) logit
display _rc
set matsize 400
matrix b3 = (0, 0, 0)
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b3) g(g) negH(H) quad(1) ivar(id) logit
display _rc
capture noisily _XTLLCalc y, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(1) ivar(id) intreg cvar(one) noconstant
display _rc
* unknown options are passed over; the in range; todo(0) still stores g and negH
replace ll = 9
_XTLLCalc y in 3/4, xbeta(xb) w(one) lnf(ll) noadapt b(b) g(g) negH(H) quad(2) ivar(id) logit noconstant todo(0) frobnicate(3)
list ll, noobs
matrix list g
* madapt: each panel's rule at all of its observations, outside the range untouched
generate double s = 7
generate double h = 7
_XTLLCalc y in 1/3, xbeta(xb) w(one) lnf(ll) shat(s) hh(h) madapt b(b) g(g) negH(H) quad(4) ivar(id) logit noconstant
list s h, noobs
* a one-point rule ends in the unadapted rule
_XTLLCalc y, xbeta(xb) w(one) lnf(ll) shat(s) hh(h) madapt b(b) g(g) negH(H) quad(1) ivar(id) logit noconstant
list s h, noobs
* _GetAdap
capture noisily _GetAdap y, shat(s) hh(h) ivar(id) b(b) logit probit
display _rc
capture noisily _GetAdap y, shat(s) hh(h) ivar(id) b(b)
display _rc
capture noisily _GetAdap y y, shat(s) hh(h) ivar(id) b(b) intreg
display _rc
capture noisily _GetAdap y, hh(h) ivar(id) b(b) logit
display _rc
capture noisily _GetAdap y, shat(s) ivar(id) b(b) logit
display _rc
capture noisily _GetAdap y, shat(s) hh(h) b(b) logit
display _rc
capture noisily _GetAdap y, shat(s) hh(h) ivar(id) logit
display _rc
capture noisily _GetAdap y, shat(s) hh(h) ivar(id) b(b2) logit
display _rc
replace s = 7
replace h = 7
_GetAdap y in 1/2, shat(s) hh(h) ivar(id) b(b) logit noconstant
list s h, noobs
* interval regression: a censoring code of 2.9 is read as 2 (at most y2)
generate double lo = .
generate double hi = 0.5
generate double c = 2.9
matrix bi = (1, 0.8)
_XTLLCalc lo hi, xbeta(xb) w(one) lnf(ll) noadapt b(bi) g(g) negH(H) quad(2) ivar(id) intreg cvar(c) noconstant
replace c = 2
generate double ll2 = .
_XTLLCalc lo hi, xbeta(xb) w(one) lnf(ll2) noadapt b(bi) g(g) negH(H) quad(2) ivar(id) intreg cvar(c) noconstant
assert ll == ll2 & ll[4] < 0
