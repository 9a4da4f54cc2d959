* VAR standard-error commands: options, storage, dimensions and a failed call's outputs
local d : env NEXUM_TESTDIR
quietly do "`d'/varstd.golden"
matrix Z22 = (0, 1 \ 2, 0)
matrix Z22 = Z22 - Z22
matrix mse = (0 \ 0)
matrix omegas = Z22
matrix omegab = Z22
matrix omegaerr = Z22
matrix Z31 = J(1, 8, 0)
matrix Z32 = J(1, 8, 0)
matrix Z61 = J(1, 3, 0)
matrix Z62 = J(1, 3, 0)
local w zp2a(w1) zp2(w2) ftempa(w3) ftempb(w4) ftempc(w5) ftempd(w6) worka(w7) z1name(w8) z4name(w9) zp0name(w10) ftempe(w11) ftempf(w12) ftempg(w13) littled(w14) dbar(w15) workb(w16)
local o0 et(E) eqs(2) im1(0) mse(mse) z3(Z3) gname(G) ksum(3) dname(DD) z6(Z6) theta(TH) omegab(omegab) pname(PP) hname(HH) v2(VV2) sigsig(SS) omegaerr(omegaerr)
local o `o0' phi(F) sigu(SU) k2p(8) omegas(omegas)
_fevdstd, `w' `o'
_fevdstd, `w' workc(w17) `o' extra(1)
_fevdstd, `w' workc(w17) `o0' phi(F) sigu(SU) k2p(0) omegas(omegas)
matrix omegas = J(2, 2, 0)
_fevdstd, `w' workc(w17) `o'
matrix omegas = Z22
_fevdstd, `w' workc(w17) `o0' phi(nosuch) sigu(SU) k2p(8) omegas(omegas)
_fevdstd, `w' workc(w17) `o0' phi(F) sigu(SU) k2p(7) omegas(omegas)
* a zero row of Sigma_u with Phi_0 = I: the mean squared error of variable 1 is 0, and the
* call writes none of its outputs
matrix SU0 = (0, 0 \ 0, 1)
matrix I0 = I(2)
_fevdstd, `w' workc(w17) `o0' phi(I) sigu(SU0) k2p(8) omegas(omegas)
matrix list mse
matrix list Z31
capture matrix list w1
display _rc
* _sfevdstd: rows(svarg0) is not rows(svari) x rows(bigj)
matrix SF = Z22
local s0 biga(SA) svarmid(m1) tempa(m2) bigj(SJ) tempb(m3) v2(SV2) svarg(SG) tempc(m4) svarq4j(m5) svarsighb(m6) svarq4i(m7) svarsig0(S0) svarz(SZ) tempd(m8) tempe(m9) worka(m10) workb(m11) workc(m12) eqs(2)
matrix SI1 = (1 \ 2 \ 3)
_sfevdstd, `s0' stdsfevdm(SF) svari(SI1) im1(2)
matrix SF3 = J(3, 2, 0)
_sfevdstd, `s0' stdsfevdm(SF3) svari(SI) im1(2)
_sfevdstd, `s0' stdsfevdm(SF) svari(SI) im1(-1)
capture matrix list m5
display _rc
* _varfstd: no observation in the sample leaves omh 0
set obs 4
generate double x = _n
generate byte tu = 0
matrix OMH = J(3, 3, 5)
local v qt(q1) zt(q2) btp(VB) theta(VT) omh(OMH) tempa(q3) tempb(q4) tempc(q5) work(q6) step(4) eqs(3)
_varfstd x x, `v' v2(VV) touse(tu) constant(1) vcols(9)
matrix list OMH
replace tu = 1 in 2
* one regressor too few for the 3 x 3 matrices B
_varfstd x, `v' v2(VV) touse(tu) constant(1) vcols(9)
* Theta and B do not make vcols columns
_varfstd x x, `v' v2(VV) touse(tu) constant(1) vcols(6)
* V is not vcols x vcols
_varfstd x x, `v' v2(SU) touse(tu) constant(1) vcols(9)
_varfstd x x, `v' v2(VV) touse(nosuch) constant(1) vcols(9)
_varfstd x x, `v' v2(VV) touse(tu) constant(1)
capture matrix list q1
display _rc
