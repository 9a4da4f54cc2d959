* matrix accum, glsaccum, opaccum, vecaccum and score: results, names and refusals
clear
input x y g e
1 2 1 .5
2 . 1 -1
3 5 2 2
end
matrix accum A = x
matrix list A
display r(N) "  " rownumb(A,"_cons")
matrix accum A = x, noconstant means(m)
matrix list A
matrix list m
capture noisily matrix accum A = , noconstant
matrix accum A = x y
matrix list A
* the old result slots hold N
display _result(1)
* opaccum: two groups of one observation each give sum e^2 x x'
clear
input x g e
2 1 3
5 2 -1
end
sort g
matrix opaccum O = x, group(g) opvar(e)
matrix list O
capture noisily matrix opaccum O = x, group(g)
sort x
capture noisily matrix opaccum O = x, group(g) opvar(e)
capture noisily matrix glsaccum O = x, group(g) glsmat(W) row(e)
* glsaccum with the identity and row() the position within the group is X'X
clear
input x g r
1 1 1
2 1 2
3 2 1
4 2 2
5 2 3
end
sort g
matrix I3 = I(3)
matrix glsaccum G = x, group(g) glsmat(I3) row(r)
matrix accum A = x
assert mreldif(G, A) < 1e-15
matrix list G
capture noisily matrix glsaccum G = x, group(g) row(r)
capture noisily matrix glsaccum G = x, group(g) glsmat(nosuch) row(r)
matrix N = (1, 2 \ 3, 4)
capture noisily matrix glsaccum G = x, group(g) glsmat(N) row(r)
* vecaccum with aweights 1 and 3 divides by the mean weight 2
clear
input y x w
1 2 1
3 4 3
end
matrix vecaccum v = y x [aweight = w]
matrix list v
display r(N) "  " r(sum_w)
matrix vecaccum v = y x, noconstant
matrix list v
* matrix score
clear
input x
3
.
1
end
matrix b = (1, 2)
matrix colnames b = x _cons
matrix score s = b
list s
matrix score double s2 = b, missval(0)
list s2
matrix score s = b if x < 2, replace
list s
matrix bad = (1, 2 \ 3, 4)
capture noisily matrix score z = bad
capture noisily matrix score z = b, equation(#2)
matrix c = (1, 2, 3)
matrix colnames c = x z _cons
capture noisily matrix score w = c
matrix score w = c, forcezero
list w
capture noisily matrix score double s = b, replace
capture noisily matrix score nosuch = b, replace
matrix m = (1, ., 0)
matrix colnames m = x x _cons
gen t = 9
matrix score t = m if _n > 1, replace
list t
* a lag column scores the lagged value; without a time variable it fails
matrix l = (1)
matrix colnames l = L.x
capture noisily matrix score lx = l
gen time = _n
sort time
char _dta[_TStvar] time
matrix score lx = l
list lx
