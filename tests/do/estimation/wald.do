* _test: hypothesis clauses, constraint rows and the Wald test after ereturn post
program define mk
  matrix input b = (1 2)
  matrix colnames b = x1 _cons
  matrix input V = (4 0 \ 0 1)
  matrix rownames V = x1 _cons
  matrix colnames V = x1 _cons
end
capture noisily _test x1
display _rc
* the equation form names coefficients through the dataset's variables
set obs 1
generate x1 = 0
generate x2 = 0
mk
ereturn post b V
_test x1
return list
_test x1 x1
return list
_test x1 == _cons
_test
_test _cons, accumulate
_test, notest
return list
_test 2*x1 = _cons/2, matvlc(W)
matrix list W
_test _b[x1] + 3 = 2, notest
capture noisily _test x1*_cons = 0
display _rc
capture noisily _test x1/0 = 1
display _rc
capture noisily _test x1^2 = 0
display _rc
capture noisily _test nosuch
display _rc
capture noisily _test [x1
display _rc
capture noisily _test x1, bogus
display _rc
* with a residual df the F lines
mk
ereturn post b V, dof(20)
_test x1 _cons
return list
* the equation forms
matrix input b = (1 2 3 4)
matrix colnames b = eq1:x1 eq1:_cons eq2:x1 eq2:_cons
matrix input V = (4 0 0 0 \ 0 1 0 0 \ 0 0 9 0 \ 0 0 0 1)
matrix rownames V = eq1:x1 eq1:_cons eq2:x1 eq2:_cons
matrix colnames V = eq1:x1 eq1:_cons eq2:x1 eq2:_cons
ereturn post b V
_test [eq1]x1 = [eq2]x1
_test [eq1=eq2]
_test [eq1=eq2], constant
_test [eq1=eq2], common
_test [eq2]
_test [eq1=eq2]: x1
_test [eq2]: x1 _cons
_test x1
_test [eq2]x1
capture noisily _test [nosuch]
display _rc
capture noisily _test [eq1=nosuch]
display _rc
_test [eq1]_b[x1] = 2*[eq2]_cons, notest
_test x1 = 1, notest
