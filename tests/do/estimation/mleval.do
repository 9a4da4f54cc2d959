* mleval, mlsum, mlvecsum and mlmatsum: equations, the sample, missing values and their results
clear
input y x1 x2 s g
1 1 2 1 1
0 2 1 1 1
1 3 5 1 2
1 5 3 1 2
0 4 4 1 3
1 . 1 1 3
0 2 2 0 3
end
gen byte samp = s
global ML_n 2
global ML_samp samp
global ML_fp1 1
global ML_lp1 3
global ML_x1 x1 x2
global ML_fp2 4
global ML_lp2 4
global ML_x2
global ML_ip2 1
matrix input b = (1 2 0.5 3)
matrix colnames b = x1 x2 _cons _cons
capture noisily mleval xb = b, eq(3)
display _rc
mleval xb = b
list xb
mleval s2 = b, eq(2) scalar
display s2
mlsum lnf = y*x1
display lnf
mlsum lnf = y*x2
display lnf
mlvecsum lnf g = y - 0.5
matrix list g
display lnf
mlvecsum lnf g = y - 0.5 if x1 != ., eq(2)
matrix list g
mlmatsum lnf H = y + 1
matrix list H
mlmatsum lnf H = y + 1 if x1 < ., eq(1,2)
matrix list H
* an exposure of 0 gives a missing index; a missing coefficient vector; no model
gen e = x2 - 1
global ML_xe1 e
mleval xe = b
list xe
capture noisily mleval xe2 = nob
display _rc
macro drop ML_n
capture noisily mlvecsum lnf g = y
display _rc
