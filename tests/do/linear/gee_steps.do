* The GEE steps at their edges: working correlations, moment sums, pass checks.
set more off
* ---- _GEERC
matrix R = J(4,4,0)
matrix E = (1,.6,.36,.216)
_GEERC, c(arm) a(E) r(R) n(4)
assert R[1,4] == .216 & R[4,1] == .216 & R[1,2] == .6 & R[2,4] == .36
forvalues i = 1/4 {
  assert R[`i',`i'] == 1
}
matrix I4 = I(4)
foreach b in -1 0 1 {
  matrix R = J(4,4,9)
  _GEERC, c(statm) a(E) r(R) n(4) b(`b')
  assert mreldif(R, I4) == 0
}
matrix R = J(4,4,9)
_GEERC, c(statm) a(E) r(R) n(4)
assert mreldif(R, I4) == 0
* b(2): a band of E[1,2]; E[1,1] is never used
matrix R = J(4,4,9)
_GEERC, c(statm) a(E) r(R) n(4) b(2)
matrix W = (1,.6,0,0 \ .6,1,.6,0 \ 0,.6,1,.6 \ 0,0,.6,1)
assert mreldif(R, W) == 0
capture scalar drop nosuch
matrix R = J(4,4,9)
_GEERC, c(exchan) a(nosuch) r(R) n(4)
assert mreldif(R, I4) == 0
scalar rho = .25
matrix R = J(4,4,9)
_GEERC, c(exchan) a(rho) r(R) n(3)
assert R[1,3] == .25 & R[3,2] == .25 & R[4,4] == 9 & R[1,4] == 9
matrix U = (1, 1.3, -2, . \ 0, 1, .5, -.4 \ 0, 0, 1, .2 \ 0, 0, 0, 1)
_GEERC, c(unstr) a(U) r(R) n(4)
matrix W = (1, 1, -1, 1 \ 1, 1, .5, -.4 \ -1, .5, 1, .2 \ 1, -.4, .2, 1)
assert mreldif(R, W) == 0
matrix R = J(4,4,9)
_GEERC, c(nonst) a(U) r(R) n(4) b(2)
matrix W = (1, 1, 0, 0 \ 1, 1, .5, 0 \ 0, .5, 1, .2 \ 0, 0, .2, 1)
assert mreldif(R, W) == 0
* n() absent fills nothing; fixed leaves R as it is
matrix R = J(2,2,7)
_GEERC, c(indep) a(E) r(R)
_GEERC, c(fixed) a(E) r(R) n(2)
assert R[1,1] == 7 & R[1,2] == 7
* failures: no c(), too small R or E, unknown R
capture _GEERC, a(E) r(R) n(2)
assert _rc == 198
matrix R = J(3,3,0)
capture _GEERC, c(indep) a(E) r(R) n(4)
assert _rc == 503
assert R[1,1] == 0
matrix R = J(5,5,0)
capture _GEERC, c(arm) a(E) r(R) n(5)
assert _rc == 503
assert R[1,1] == 0
capture _GEERC, c(unstr) a(E) r(R) n(2)
assert _rc == 503
capture _GEERC, c(arm) a(nosuchmat) r(R) n(2)
assert _rc == 111
capture _GEERC, c(indep) a(E) r(nosuchmat) n(2)
assert _rc == 111
capture _GEERC, c(indep) a(E) r(R) n(2) bogus
assert _rc == 198

* ---- _GEEUC
clear
input id t r f l
1 1 1 1 0
1 2 2 1 0
1 3 3 1 0
1 4 4 1 0
end
foreach f in 1 3 .5 {
  quietly replace f = `f'
  _GEEUC r f, a(s) ty(exchan) l(l) by(id) b(1) n(4)
  assert reldif(s, 35/6) < 1e-15
}
quietly replace f = 2
_GEEUC r f, a(s) ty(exchan) l(l) by(id) b(1) n(4) fixsing
assert s == 70
* lags in data order: lag 0 = 30, lag 1 = 20, lag 2 = 11; divided by f*m - i*f
quietly replace f = 1
_GEEUC r f, a(L) ty(arm) l(l) by(id) b(2) n(4)
matrix W = (30/4, 20/3, 11/2, 0)
assert mreldif(L, W) < 1e-15
_GEEUC r f, a(L) ty(statm) l(l) by(id) b(0) n(4) fixsing
matrix W = (30, 0, 0, 0)
assert mreldif(L, W) == 0
* b() beyond T: lags past T - 1 are never returned
_GEEUC r f, a(L) ty(arm) l(l) by(id) b(10) n(4) fixsing
matrix W = (30, 20, 11, 4)
assert mreldif(L, W) == 0
* indep returns without touching a()
scalar keep = 5
_GEEUC r f, a(keep) ty(indep) l(l) by(id) b(1) n(4)
assert keep == 5
* pairwise sums averaged over the panels that have both time points
clear
input id t r f l
1 1 1 1 0
1 2 2 1 0
2 1 3 1 0
end
_GEEUC r f, a(P) ty(unstr) t(t) l(l) by(id) b(1) n(2)
matrix W = (10, 4 \ 4, 8)
assert mreldif(P, W) == 0
* failures
quietly replace t = 3 in 2
capture _GEEUC r f, a(P) ty(unstr) t(t) l(l) by(id) b(1) n(2)
assert _rc == 9651
quietly replace t = 2 in 2
capture _GEEUC r f, a(P) ty(unstr) l(l) by(id) b(1) n(2)
assert _rc == 198
capture _GEEUC r, a(P) ty(exchan) l(l) by(id) b(1) n(2)
assert _rc == 102
capture _GEEUC r f l, a(P) ty(exchan) l(l) by(id) b(1) n(2)
assert _rc == 103
capture _GEEUC r f, a(P) ty(exchan) by(id) b(1) n(2)
assert _rc == 198
capture _GEEUC r f, a(P) ty(exchan) l(l) by(id) n(2)
assert _rc == 198
capture _GEEUC r f, a(P) ty(exchan) l(l) by(id) b(1) n(0)
assert _rc == 198

* ---- _GEEBT
clear
input double(id x y one)
1 .5 1 1
1 .2 2 1
1 .1 0 1
2 .3 1 1
end
gen double mui = 0
matrix b1 = (0, 0)
matrix R = I(2)
global S_X_link log
global S_X_mvar poiss
global S_X_corr indep
global S_X_con 1
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(2)
assert _rc == 134
matrix R = I(3)
global S_X_mvar poisson
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3)
assert _rc == 198
global S_X_mvar poiss
global S_X_con 0
capture _GEEBT, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3)
assert _rc == 198
global S_X_con 1
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(4)
assert _rc == 503
matrix b3 = (0, 0, 0)
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b3) R(R) n(3)
assert _rc == 503
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3) phi(nosuch)
assert _rc == 111
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) xx(xx) xy(xy) b1(b1) R(R) n(3)
assert _rc == 198
* a repeated time position within a panel
gen t = 1
capture _GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3) t(t)
assert _rc == 9651
* with phi() xy is a k x k matrix, and the scale sum adds to the scalar
scalar phi = 1
quietly replace mui = 0
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3) phi(phi)
assert rowsof(xy) == 2 & colsof(xy) == 2
* mu = 1, V = 1: residuals 0 1 -1 and 0 give 2/3 + 0
assert reldif(phi, 1 + 2/3) < 1e-15
* Gaussian identity leaves mui unchanged and scales nothing: xx = X'X
global S_X_link ident
global S_X_mvar gauss
quietly replace mui = 7
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(3)
assert mui == 7
matrix W = (.39, 1.1 \ 1.1, 4)

assert mreldif(xx, W) < 1e-14
