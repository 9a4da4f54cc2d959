* _qreg's r(sum_adev) from the residuals at the final solution: stackloss against R's quantreg
* (rq, method "br": sum(abs(resid)) = 42.081159420289865, coefficients -39.6898550724638,
* 0.831884057971014, 0.573913043478265, -0.0608695652173913), to 14 digits where the coefficients have them.
set more off
clear
input double(airflow watertemp acidconc stackloss)
80 27 89 42
80 27 88 37
75 25 90 37
62 24 87 28
62 22 87 18
62 23 87 18
62 24 93 19
62 24 93 20
58 23 87 15
58 18 80 14
58 18 89 14
58 17 88 13
58 18 82 11
58 19 93 12
50 18 89 8
50 18 86 7
50 19 72 8
50 19 79 8
50 20 80 9
56 20 82 15
70 20 91 15
end
quietly _qreg stackloss airflow watertemp acidconc
assert abs(r(sum_adev) - 42.081159420289865) <= 1e-14 * 42.081159420289865
assert abs(_b[airflow] - .831884057971014) <= 1e-13
assert abs(_b[_cons] + 39.6898550724638) <= 1e-12 * 39.6898550724638
