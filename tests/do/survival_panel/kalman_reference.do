* _kalman1 against statsmodels' Kalman filter (make_kalman_reference.py): gaps in time, missing
* y and x, a constant, primeiter, p0 and stateonly
local d : env NEXUM_TESTDIR
insheet using "`d'/kalman_data.csv", double
do "`d'/kalman.golden"
sort t
char _dta[_TStvar] t
generate double yh = .
generate double ms = .
generate double lf = .
program define chk
    args K
    forvalues i = 1/`=_N' {
        assert (missing(yh[`i']) & missing(`K'[`i',1])) | reldif(yh[`i'], `K'[`i',1]) < 1e-10
        assert reldif(ms[`i'], `K'[`i',2]) < 1e-10
        assert reldif(lf[`i'], `K'[`i',3]) < 1e-10
    }
    assert mreldif(Xi, `K'xi) < 1e-10
    assert mreldif(P, `K'P) < 1e-10
end
matrix M2 = (0)
matrix M7 = (0)
* local level, constant and x
matrix A = (0.2, 0.7)
matrix colnames A = _cons x
matrix Xi = LLxi
matrix P = LLP
_kalman1 yh ms lf : y LLF M2 LLQ A LLH Xi M7 LLR P
chk K1
matrix Xi = LLxi
matrix P = LLP
_kalman1 yh ms lf : y LLF M2 LLQ A LLH Xi M7 LLR P, p0
chk K2
* AR(2) with x only and two priming steps
matrix A = (0.4)
matrix colnames A = x
matrix Xi = ARxi
matrix P = ARP
_kalman1 yh ms lf : y ARF M2 ARQ A ARH Xi M7 ARR P, primeiter(2)
chk K3
* AR(2), constant only, no updates
matrix A = (0.1)
matrix colnames A = _cons
matrix Xi = ARxi
matrix P = ARP
_kalman1 yh ms lf : y ARF M2 ARQ A ARH Xi M7 ARR P, stateonly
chk K4
