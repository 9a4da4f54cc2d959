* correlate: correlations, covariances, means, panels, a constant, r() and _coef
input x y z w
1 2 3 1
2 1 5 2
3 4 4 1
4 3 8 2
5 6 6 1
end
correlate x y
return list
display _result(1) " " _result(3) " " _result(4) " " _result(5)
matrix list r(C)
correlate x y z [aw=w], covariance means wrap
return list
generate c = 7
correlate x c
matrix list r(C)
correlate x
return list
set linesize 40
correlate x y z w c
correlate x y z w c, wrap
set linesize 80
capture noisily correlate x y, _coef means
capture noisily correlate, _coef
matrix b = (1, 2, 3)
matrix colnames b = x z _cons
matrix V = (4, 1, 0.5 \ 1, 9, 0 \ 0.5, 0, 1)
matrix colnames V = x z _cons
matrix rownames V = x z _cons
ereturn post b V
correlate, _coef
matrix list r(C)
correlate, _coef covariance
return list
capture noisily correlate x y in 1
return list
