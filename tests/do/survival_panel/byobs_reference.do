* _byobs recursions against a plain loop (make_kalman_reference.py): an update with L., a
* score with an operator in its coefficient names, both under if
local d : env NEXUM_TESTDIR
do "`d'/byobs.golden"
set obs 30
generate t = _n
sort t
char _dta[_TStvar] t
generate double x = BX[_n, 1]
generate double y = .
generate double s = .
matrix b = (2, 1, 1)
matrix colnames b = x L.y _cons
_byobs {
    update y = x if t == 1
    update y = 0.5*L.y + 0.3*x + 1 if t > 1
    score s = b
}
forvalues i = 1/30 {
    assert reldif(y[`i'], BY[`i', 1]) < 1e-13
    assert (missing(s[`i']) & missing(BS[`i', 1])) | reldif(s[`i'], BS[`i', 1]) < 1e-13
}
