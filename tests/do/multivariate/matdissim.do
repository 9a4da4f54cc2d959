* matrix dissimilarity: the measures on a small fixture, names, conversions and refusals
set obs 3
gen a = _n != 3
gen b = _n == 2
gen c = _n != 2
gen str10 s = "a b.c:d" in 1
replace s = "x" in 2
replace s = "y" in 3
matrix dissimilarity S = a b c, Jaccard
matrix list S
matrix dissimilarity D = a b c
matrix list D
matrix dissimilarity D = a b c, correlation
matrix list D
matrix dissimilarity D = a b c, Jaccard dissim(standard)
matrix list D
matrix dissimilarity D = a b c, Jaccard dissim(oneminus)
matrix list D
matrix dissimilarity D = a b c, variables L1
matrix list D
matrix dissimilarity D = a b c if _n != 2
matrix list D
matrix dissimilarity D = a b c, names(s)
matrix list D
matrix dissimilarity D = a b c, variables observations
matrix dissimilarity D = a b c, Gower allbinary
matrix dissimilarity D = a b c, Gower proportions
matrix dissimilarity D = a b c, dissim(foo)
matrix dissimilarity D = a b c, dissim(oneminus) s2d(standard)
matrix dissimilarity D = a b c, names(a)
gen str40 s40 = "x"
matrix dissimilarity D = a b c, names(s40)
matrix dissimilarity D = a b c, variables names(s)
replace a = 1.2 in 1
matrix dissimilarity D = a b c, proportions
matrix dissimilarity D = a b c, allbinary
matrix dissimilarity D = a b c, Lpower(0.5)
matrix dissimilarity D = a b c in 1
matrix dissimilarity D = a b c if a==9
matrix list D
matrix dir
