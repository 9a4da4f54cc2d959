* The dynamic-panel cross products against numpy (make_xtabond_reference.py)
local d : env NEXUM_TESTDIR
insheet using "`d'/xtabond_data.csv", double
generate byte tu = touse
generate long pid = id
generate long tt = t
do "`d'/xtabond.golden"
local zv "$XT_ZV"
local ti "$XT_TI"
local lv "$XT_LV"
local ind "x"
local inst "z2"
local wv "w1 w2"
local opts zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) instmac(inst) touse(tu) ivar(pid) tvar(tt) imax(25) tmin(3) tmax(7) lags(1) zwords($XT_ZWORDS) indwords(1) instwords(1)
_xtzw y, aname(A) zwname(ZW) zyname(ZY) hzname(HZ) hztname(HZT) zitname(ZIT) `opts' wvmac(wv) wwords(2)
assert mreldif(A, xA) < 1e-12
assert mreldif(ZW, xZW) < 1e-12
assert mreldif(ZY, xZY) < 1e-12
assert rowsof(A) == $XT_NINST
* the scratch matrices are gone
capture matrix list Zi
assert _rc == 111
capture matrix list HZT
assert _rc == 111
_xta2 e, a2name(A2) hzname(hz) `opts'
assert mreldif(A2, xA2) < 1e-12
assert mreldif(hz, xHZ) < 1e-12
_xtzv v, zvname(ZV) `opts'
assert mreldif(ZV, xZV) < 1e-12
_xtwhw e, zhname(ZH) wwname(WW) hwname(hw) wtname(wt) `opts' wvmac(wv) wwords(2)
assert mreldif(ZH, xZH) < 1e-12
assert mreldif(WW, xWW) < 1e-12
assert reldif(r(wHw), xS) < 1e-12
_xtwhw e, zhname(ZH1) wwname(WW1) hwname(hw) wtname(wt) res1(r1) `opts' wvmac(wv) wwords(2)
assert mreldif(ZH1, xZH1) < 1e-12
assert mreldif(WW1, xWW1) < 1e-12
assert reldif(r(wHw), xS1) < 1e-12
* a result whose name is left out is skipped; the ones asked for are the same
local cases `""zw y aname A" "zw y zwname ZW" "zw y zyname ZY" "a2 e a2name A2" "a2 e hzname HZ""'
local cases `"`cases' "whw e zhname ZH" "whw e wwname WW" "zv v zvname ZV""'
foreach c of local cases {
    tokenize `c'
    local w = cond(inlist("`1'", "zw", "whw"), "wvmac(wv) wwords(2)", "")
    _xt`1' `2', `3'(R) `opts' `w'
    assert mreldif(R, x`4') < 1e-12
    matrix drop R
}
_xtwhw e, `opts' wvmac(wv) wwords(2)
assert reldif(r(wHw), xS) < 1e-12
* operators in the varlist: the sums of D.v equal those of a generated difference
sort pid tt
char _dta[_TStvar] tt
char _dta[_TSpanel] pid
generate double dv = v - v[_n-1] if pid == pid[_n-1] & tt == tt[_n-1] + 1
_xtzv dv, zvname(ZV1) `opts'
_xtzv D.v, zvname(ZV2) `opts'
assert mreldif(ZV1, ZV2) == 0
