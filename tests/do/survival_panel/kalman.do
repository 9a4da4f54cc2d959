* _kalman1: the two-observation fixture, priming, dimension checks and failures
set obs 2
generate t = _n
generate y = _n
generate double yh = .
generate double ms = .
generate double lf = .
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P
sort t
char _dta[_TStvar] t
foreach m in F Q H R P {
    matrix `m' = (1)
}
matrix Xi = (0)
matrix M2 = (0)
matrix M7 = (0)
matrix A = (0)
matrix colnames A = _cons
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, p0
list, noobs
matrix list Xi
matrix list P
* without p0 the first period gets one prediction step; primeiter(2) adds two more
matrix Xi = (0)
matrix P = (1)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P
display ms[1]
matrix P = (1)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, primeiter(2)
display ms[1]
* a constant adds its coefficient at every observation
matrix A = (10)
matrix colnames A = _cons
matrix Xi = (0)
matrix P = (1)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, p0
display yh[1] " " yh[2]
matrix A = (0)
matrix colnames A = _cons
* dimension checks
matrix P = (1,0\0,1)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P
matrix P = (1)
matrix A2 = (0 \ 0)
_kalman1 yh ms lf : y F M2 Q A2 H Xi M7 R P
matrix Q2 = (1,0\0,1)
_kalman1 yh ms lf : y F M2 Q2 A H Xi M7 R P
matrix R2 = (1,0\0,1)
matrix H2 = (1,1)
_kalman1 yh ms lf : y F M2 Q A H2 Xi M7 R2 P
matrix F0 = (1, 0)
matrix H0 = (1 \ 0)
matrix X0 = (0 \ 0)
matrix P0 = (1, 0 \ 0, 1)
matrix Q0 = (1, 0 \ 0, 1)
_kalman1 yh ms lf : y F0 M2 Q0 A H0 X0 M7 R P0
* tokens
_kalman1 yh ms lf y F M2 Q A H Xi M7 R P
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R
_kalman1 yh ms nosuch : y F M2 Q A H Xi M7 R P
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R nosuch
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, nosuch
* a name in A's columns that is no variable
matrix AX = (1)
matrix colnames AX = nosuch
_kalman1 yh ms lf : y F M2 Q AX H Xi M7 R P
* a missing time in the sample: refused, Xi and P unchanged
matrix Xi = (5)
matrix P = (7)
replace t = . in 2
sort t
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P
matrix list Xi
matrix list P
* a gap of three periods runs three prediction steps; a missing y stores yhat and MSE and lf 0
replace t = 4 in 2
sort t
replace y = . in 2
matrix Xi = (0)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, p0
list, noobs
* stateonly never updates
replace y = 2 in 2
matrix Xi = (0)
matrix P = (1)
_kalman1 yh ms lf : y F M2 Q A H Xi M7 R P, p0 stateonly
list, noobs
matrix list Xi
matrix list P
