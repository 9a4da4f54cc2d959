* The VAR standard-error sums against their closed forms (make_varstd_reference.py)
local d : env NEXUM_TESTDIR
insheet using "`d'/varstd_data.csv", double
do "`d'/varstd.golden"
* _fevdstd, horizons 0..4, running sums from zero
matrix mse = J(2, 1, 0)
matrix Z22 = (0, 1 \ 2, 0)
matrix Z22 = Z22 - Z22
matrix omegas = Z22
matrix omegab = Z22
matrix omegaerr = Z22
forvalues j = 1/2 {
    matrix Z3`j' = J(1, 8, 0)
    matrix Z6`j' = J(1, 3, 0)
}
local w zp2a(w1) zp2(w2) ftempa(w3) ftempb(w4) ftempc(w5) ftempd(w6) worka(w7) z1name(w8) z4name(w9) zp0name(w10) ftempe(w11) ftempf(w12) ftempg(w13) littled(w14) dbar(w15) workb(w16) workc(w17)
forvalues s = 0/4 {
    _fevdstd, `w' et(E) phi(F) eqs(2) im1(`s') sigu(SU) mse(mse) z3(Z3) gname(G) k2p(8) ksum(3) dname(DD) z6(Z6) theta(TH) omegas(omegas) omegab(omegab) pname(PP) hname(HH) v2(VV2) sigsig(SS) omegaerr(omegaerr)
    assert mreldif(mse, xMSE`s') < 1e-12
    assert mreldif(omegab, xOMB`s') < 1e-12
    assert mreldif(omegaerr, xERR`s') < 1e-12
    forvalues j = 1/2 {
        assert mreldif(Z3`j', xZ3_`s'_`j') < 1e-12
        assert mreldif(Z6`j', xZ6_`s'_`j') < 1e-12
    }
}
* the work matrices are gone
capture matrix list w1
assert _rc == 111
capture matrix list w17
assert _rc == 111
* _sfevdstd
matrix SF = Z22
_sfevdstd, stdsfevdm(SF) biga(SA) svari(SI) svarmid(m1) tempa(m2) bigj(SJ) tempb(m3) v2(SV2) svarg(SG) tempc(m4) svarq4j(m5) svarsighb(m6) svarq4i(m7) svarsig0(S0) svarz(SZ) tempd(m8) tempe(m9) worka(m10) workb(m11) workc(m12) eqs(2) im1(2)
assert mreldif(SF, xSF) < 1e-12
capture matrix list m7
assert _rc == 111
* _varfstd: constant, x2 (two values missing) and L.x1; the last observation is in the sample
generate byte tu = touse
sort t
char _dta[_TStvar] t
matrix OMH = J(3, 3, 5)
_varfstd x2 L.x1, qt(q1) zt(q2) btp(VB) theta(VT) omh(OMH) v2(VV) tempa(q3) tempb(q4) tempc(q5) work(q6) touse(tu) constant(1) step(4) eqs(3) vcols(9)
assert mreldif(OMH, xOMH) < 1e-12
capture matrix list q4
assert _rc == 111
