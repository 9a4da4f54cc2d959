* The gllamm helpers at their edges.
set more off
clear
input double(y xb zu mu ll den fv st)
1 .5 0 0 0 3 1 1
2 .2 0 .3 0 3 2 2
0 .1 .1 .4 0 3 3 1
end
* _gllamm_nom does nothing, whatever it is given
preserve
_gllamm_nom
_gllamm_nom y xb, anything(at all) 17
_gllamm_n
assert y[1] == 1 & mu[2] == .3 & ll[3] == 0
* ---- _gllamm_fl
capture noisily _gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(binom) link(ident)
assert _rc == 198
* a binomial observation with mu 0 and y > 0 gets -100
quietly replace xb = 0 in 1
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(den) family(binom) link(ident)
assert mu[1] == 0 & ll[1] == -100
assert reldif(ll[2], ln(comb(3,2)) + 2*ln(.2) + ln(.8)) < 1e-14
* two family words with fv(): the first on fv 1, the second on fv 2, fv 3 untouched
quietly replace ll = 99
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(den) st(st) fv(fv) family(poiss gauss) link(ident)
assert ll[1] == .
assert reldif(ll[2], -((2 - .2)^2/4 + ln(2*_pi*4))/2) < 1e-14
assert ll[3] == 99
* if: only selected observations get a log-likelihood
quietly replace ll = 99
_gllamm_fl ll mu if y > 0, y(y) xb(xb) zu(zu) st(st) family(gauss) link(ident)
assert ll[3] == 99 & ll[2] != 99
* gamma: a negative mean becomes .0001 and is stored
quietly replace xb = -1 in 3
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) st(st) family(gamma) link(ident)
assert mu[3] == .0001
* lv() picks the observations of each link word by oth()
matrix oth = (1, 2)
gen lvv = cond(_n == 1, 1, 2)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) st(st) lv(lvv) oth(oth) family(gauss) link(log ident)
assert mu[1] == exp(0) & mu[2] == .2
* composite links: mu becomes the cluster sum of mu * HG_co1 where HG_ind is 1
gen cl = 1
gen h = cond(_n == 3, 0, 1)
gen q1 = _n
global HG_ind h
global HG_co1 q1
quietly replace xb = _n
quietly replace zu = 0
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) st(st) family(gauss) link(ident) comp(1) cluster(cl)
assert mu[1] == 1*1 + 2*2 + 3*3 & mu[2] == 14 & mu[3] == .
* ---- _gllamm_ord
matrix olog = (1, 1)
matrix nresp = (3, 4)
matrix resp = (0, 0 \ 1, 1 \ 2, 2 \ ., 3)
gen k1 = -1
gen k2 = 1
gen k3 = 2
gen k4 = 3
capture noisily _gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(2) link(ologit ologit) olog(olog) nresp(nresp) resp(resp)
assert _rc == 198
* one response of three categories: ln(1 - p1), ln(p1 - p2), ln(p2)
matrix nresp = (3)
matrix olog = (1)
matrix resp = (0 \ 1 \ 2)
quietly replace xb = .5
_gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert reldif(ll[1], ln(invlogit(.5 + 1) - invlogit(.5 - 1))) < 1e-14
assert reldif(ll[2], ln(invlogit(.5 - 1))) < 1e-14
assert reldif(ll[3], ln(1 - invlogit(.5 + 1))) < 1e-14
_gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(oprobit) olog(olog) nresp(nresp) resp(resp)
assert reldif(ll[1], ln(normal(1.5) - normal(-.5))) < 1e-14
* a response value matching no category keeps its value; missing ones become -100
quietly replace y = 7 in 1
quietly replace ll = . in 1
_gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ocll) olog(olog) nresp(nresp) resp(resp)
assert ll[1] == -100
capture _gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(soprobit) olog(olog) nresp(nresp) resp(resp)
assert _rc == 198
capture _gllamm_ord ll mu, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert _rc == 103
matrix nresp = (-5)
capture _gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert _rc == 198
matrix nresp = (1e9)
capture _gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert _rc == 198 | _rc == 503
* ---- _gllamm_lnu
clear
input double(grp P S F G X I)
1 1 0 0 0 0 1
1 2 0 -2 0 0 1
2 3 0 0 0 0 1
2 4 0 592.5 0 0 3
end
global HG_adapt 0
global HG_lzpr lzprobm
matrix M_nrfc = (0, 0 \ 1, 1)
matrix M_nip = (9 \ 2)
matrix M_ip = (1)
matrix M_zps2 = (.5)
_gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
* run sums at the ends of runs, missing elsewhere
assert S[2] == 3 & S[4] == 7 & S[1] == . & S[3] == .
* s = 3 + .5 - 2 is small: no rescaling
assert X[2] == 0 & F[2] == -2 & reldif(I[2], exp(-2 + 3 + .5) + 1) < 1e-14
* s = 7 + .5 + 592.5 = 600: X = -100, F grows by -100, I rescaled by exp(-100)
assert X[4] == -100 & F[4] == 492.5 & reldif(I[4], exp(492.5 + 7.5) + exp(-100)*3) < 1e-14
_gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(1) what(0)
assert X[4] == 0 & F[4] == -7.5 & I[4] == 1
* what(2): posterior probabilities, backwards by runs of sortlst()
gen double p1 = 2
gen double p2 = 5
global HG_p1 p1
global HG_p2 p2
matrix M_ip = (1, 2)
_gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(1) what(2)
* first(1): X = 0 and F = -S - Z, so the last variable becomes exp(0) and the others keep theirs
assert p1 == 2 & p2 == 1
matrix M_ip = (1)
* level 3: a P below 1e-307 stops with the likelihood scalar missing
global HG_wt2 G
quietly replace P = 1e-308 in 2
scalar lnf = 1
_gllamm_lnu, levno(3) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
assert lnf == .
global HG_adapt
capture noisily _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
assert _rc == 198
global HG_adapt x
capture _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
assert _rc == 198
global HG_adapt 0
capture _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) first(0) what(0)
assert _rc == 198
global HG_tprf -4
capture _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(1)
assert _rc == 198
global HG_tprf
global HG_lzpr nosuch
capture _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
assert _rc == 198
global HG_lzpr lzprobm
matrix M_nip = (9 \ 1e9)
capture _gllamm_lnu, levno(2) lintlv(I) lintprv(P) lprodlv(S) lfaclv(F) lfacprv(G) extra(X) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
assert _rc == 198
