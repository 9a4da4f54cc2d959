* dynamic-panel commands: outdated words, option and list checks, internal errors
_xtmka foo bar
_xtarm
_xtmkz , anything(1)
* two panels, times 1..5, lags 1, equations for times 3..5 (Z_i has 3 rows)
set obs 10
generate long pid = ceil(_n/5)
generate long tt = _n - 5*(pid-1)
generate byte tu = 1
generate double y = 10*pid + tt
generate double x = tt
replace x = . if tt == 4
generate double v = tt == 4
local zv "y"
local ti "4"
local lv "2"
local ind "x"
local o zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) imax(2) tmin(3) tmax(5) lags(1) zwords(1)
* the entry of time 4, lag 2 takes time 2's value in its own column (row of time 4)
_xtzv v, zvname(ZV) `o' indmac(ind) indwords(1)
matrix list ZV
* v is 1 only at time 4; x is missing there, so the indmac column adds 0
generate double v3 = tt == 3
_xtzv v3, zvname(ZV) `o' indmac(ind) indwords(1)
matrix list ZV
* list lengths
local ti ""
_xtzv v, zvname(ZV) `o'
local ti "4"
_xtzv v, zvname(ZV) `o' indmac(ind) indwords(2)
local ind2 "x x x"
_xtzv v, zvname(ZV) `o' indmac(ind2) indwords(2)
local lv "a"
_xtzv v, zvname(ZV) `o'
local lv "2"
local zv "y y"
_xtzv v, zvname(ZV) `o'
local zv "y"
* panels beyond the data
_xtzv v, zvname(ZV) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) imax(3) tmin(3) tmax(5) lags(1) zwords(1)
capture matrix list ZV
display _rc
* storage types and missing options
generate int tu2 = 1
_xtzv v, zvname(ZV) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu2) ivar(pid) tvar(tt) imax(2) tmin(3) tmax(5) lags(1) zwords(1)
_xtzv v, zvname(ZV) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) tmin(3) tmax(5) lags(1) zwords(1)
_xtzv v, zvname(ZV) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) imax(0) tmin(3) tmax(5) lags(1) zwords(1)
_xtzv v, zvname(ZV) `o' nosuch
* a time out of the equations
local ti "6"
_xtzv v, zvname(ZV) `o'
local ti "4"
* more instruments than matsize
set matsize 100
local many
forvalues i = 1/100 {
    local many `many' x
}
_xtzv v, zvname(ZV) `o' instmac(many) instwords(100)
* one equation per panel (tmax 3): aname is the sum of Z_i'Z_i; a single in-sample time adds e^2
local o1 zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) imax(2) tmin(3) tmax(3) lags(1) zwords(1)
local ti "3"
local inst "x"
local wv "x"
_xtzw y, aname(A) zwname(ZW) zyname(ZY) hzname(HZ) hztname(HZT) zitname(ZIT) `o1' instmac(inst) instwords(1) wvmac(wv) wwords(1)
matrix list A
_xtwhw v3, zhname(ZH) wwname(WW) hwname(hw) wtname(wt) `o1' wvmac(wv) wwords(1)
display r(wHw)
generate double e = tt
_xtwhw e, zhname(ZH) wwname(WW) hwname(hw) wtname(wt) `o1' wvmac(wv) wwords(1) res1(x)
display r(wHw)
* _xta2 leaves hzname of the last panel
_xta2 e, a2name(A2) hzname(hz) `o1' instmac(inst) instwords(1)
matrix list hz
matrix list A2
* two matrices under one name
_xtzv v, zvname(Zi) `o'
matrix dir
