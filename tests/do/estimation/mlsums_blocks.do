* mlvecsum and mlmatsum over several blocks of observations, against the sums taken one
* observation at a time in the same order, so to the bit: missing values in exp, the weight
* and the regressors, a sample byte, an if clause, a lag operator and two equations.
clear
set obs 700
gen t = _n
sort t
char _dta[_TStvar] t
gen double x1 = mod(_n*7919, 1009)/37 - 13
gen float x2 = mod(_n*104729, 983)/7
gen int x3 = mod(_n, 23) - 11
replace x1 = . if mod(_n, 97) == 0
replace x3 = .b if mod(_n, 131) == 0
gen double w = 1 + mod(_n, 5)/3
gen byte s = mod(_n, 11) != 0
global ML_n 2
global ML_samp s
global ML_w w
global ML_x1 x1 L.x2 x3
global ML_x2 x2
* exp is missing where x2 is 3 (t = 157, 640)
local exp (x1*0.5 - 1)/(x2 - 3)
foreach cmd in "mlvecsum ll g" "mlmatsum ll H" "mlmatsum ll K" {
  scalar ll = 0
  local eq = cond("`cmd'" == "mlmatsum ll K", ", eq(1,2)", "")
  `cmd' = `exp' if t > 20 `eq'
  assert missing(scalar(ll))
}
* Without a missing value among the observations used, the scalar stays.
scalar ll = 0
mlmatsum ll H0 = `exp' if t > 20 & x2 != 3 & !missing(x1, x3, L.x2)
assert scalar(ll) == 0
assert el(H0, 3, 2) != 0
forvalues i = 1/4 {
  scalar g`i' = 0
  forvalues m = 1/4 {
    scalar h`i'`m' = 0
    scalar k`i'`m' = 0
  }
}
local used 0
forvalues j = 21/700 {
  if s[`j'] == 0 continue
  scalar v = (x1[`j']*0.5 - 1)/(x2[`j'] - 3)
  scalar z1 = x1[`j']
  scalar z2 = cond(`j' > 1, x2[`j' - 1], .)
  scalar z3 = x3[`j']
  scalar z4 = 1
  scalar y1 = x2[`j']
  scalar y2 = 1
  if missing(v, w[`j'], z1, z2, z3) continue
  local ++used
  scalar f = w[`j'] * v
  forvalues i = 1/4 {
    scalar g`i' = g`i' + f * z`i'
    scalar fi = f * z`i'
    forvalues m = 1/`i' {
      scalar h`i'`m' = h`i'`m' + fi * z`m'
    }
    forvalues m = 1/2 {
      scalar k`i'`m' = k`i'`m' + fi * y`m'
    }
  }
}
assert `used' > 550
forvalues i = 1/4 {
  assert el(g, 1, `i') == scalar(g`i')
  forvalues m = 1/`i' {
    assert el(H, `i', `m') == scalar(h`i'`m')
    assert el(H, `m', `i') == scalar(h`i'`m')
  }
  forvalues m = 1/2 {
    assert el(K, `i', `m') == scalar(k`i'`m')
  }
}
* A missing weight sets the scalar to missing too; the sums leave that observation out.
replace w = . in 400
scalar ll = 0
mlmatsum ll H2 = `exp' if t > 20 & x2 != 3 & !missing(x1, x3, L.x2)
assert missing(scalar(ll))
assert el(H2, 1, 1) != el(H0, 1, 1)
