* constraint: numbered constraint texts; matrix makeCns and dispCns build and show "Cns"
constraint define 1999 x1 = 0
constraint define 1998 x1 = 1
constraint free
return list
capture noisily constraint define 2001 x1 = 0
display _rc
constraint define 2000 _cons = 2
constraint 3 x1 + _cons = 1
constraint 4 x1
constraint de 5 2*x1 = _cons/2
constraint list 3-5
constraint list 5 3
constraint dir
constraint get 4
return list
constraint get 6
return list
capture noisily constraint get 4 5
display _rc
capture noisily constraint dr 4
display _rc
capture noisily constraint define 7 "x1"
display _rc
constraint 5
* texts are shown as typed, never read as markup
constraint 9 x1 = {err}1
constraint list 9
constraint drop 9
constraint list
constraint drop 3-4 1998
constraint list
constraint drop _all
constraint list
* building "Cns" after ereturn post (equations name coefficients through variables)
set obs 1
generate x1 = 0
constraint 1 x1 = 1
constraint 2 x1 - _cons = 0
matrix input b = (1 2)
matrix colnames b = x1 _cons
matrix input V = (4 0 \ 0 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
ereturn post b V
matrix makeCns 1 2
matrix dispCns
matrix dispCns, r
return list
matrix makeCns 7 2
matrix dispCns
capture noisily matrix makeCns 7
display _rc
matrix dispCns, r
return list
* a user matrix copied unchecked: a wrong width is refused by its readers
matrix C = (1, 0, 0, 0)
matrix makeCns C
capture noisily matrix dispCns
display _rc
* mat_put_rr replaces the rows that a test re-tests
matrix R = (0, 1, 2)
mat_put_rr R
_test
ereturn clear
capture noisily matrix makeCns 1
display _rc
