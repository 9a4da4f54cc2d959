* The one-step dynamic-panel GMM estimate assembled from _xtzw's sums equals plm's pgmm
* (make_pgmm_reference.R)
local d : env NEXUM_TESTDIR
insheet using "`d'/pgmm_data.csv", double
do "`d'/pgmm.golden"
generate byte tu = t >= 3
generate long pid = id
generate long tt = t
local zv
local ti
local lv
local nz 0
forvalues t = 3/8 {
    forvalues l = 2/`=`t'-1' {
        local zv `zv' y
        local ti `ti' `t'
        local lv `lv' `l'
        local nz = `nz' + 1
    }
}
local ind dx
local wv ldy dx
_xtzw dy, aname(A) zwname(ZW) zyname(ZY) hzname(HZ) hztname(HZT) zitname(ZIT) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) touse(tu) ivar(pid) tvar(tt) imax(200) tmin(3) tmax(8) lags(1) zwords(`nz') indwords(1) wvmac(wv) wwords(2)
matrix Ai = syminv(A)
matrix M = ZW' * Ai * ZW
matrix b = syminv(M) * ZW' * Ai * ZY
matrix list b, format(%20.16g)
assert mreldif(b, xB) < 1e-8
