* _cluster and _clustermat: messages, return codes and the tree variables
set obs 4
matrix D = (0,5,1,6\5,0,4,2\1,4,0,7\6,2,7,0)
_clustermat, single dmatrix(D) idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
* a missing value above the diagonal is ignored, one below it refused
matrix D[1,2] = .
_clustermat, complete dmatrix(D) idvar(id2) ordvar(o2) hgtvar(h2) phtvar(p2)
list id2 o2 h2 p2
matrix D[2,1] = .
_clustermat, complete dmatrix(D) idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
matrix E = (0,1,2,3,4\1,0,3,4,5\2,3,0,5,6\3,4,5,0,7)
_clustermat, single dmatrix(E) idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
_clustermat, single dmatrix(nosuch) idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
_clustermat, dmatrix(D)
_clustermat, single idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
_clustermat, single forcelinkclus dmatrix(E) idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
_clustermat x, single dmatrix(E) idvar(id3) ordvar(o3) hgtvar(h3) phtvar(p3)
describe, short
drop _all
* three objects at equal distances: centroid reverses
set obs 3
matrix C = (0,1,1\1,0,1\1,1,0)
_clustermat, centroid dmatrix(C) idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop _all
* the measure options
set obs 3
generate x = _n
generate y = _n^2
_cluster x y, complete L(0) idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete Jaccard L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x, complete Jaccard idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x, complete correlation idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x, complete Russell idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete eu idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete L2sq idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete L1 absolute idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete L(1 2) idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, kmeans(2.5) L2
_cluster x y, kmeans(0) L2
_cluster x y, L2
_cluster x y, complete L2 idvar(id) ordvar(o) hgtvar(h)
_cluster x y, complete L2 idvar(id) hgtvar(h) phtvar(p)
_cluster x y, complete L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p) extra
_cluster x y, complete L2 idvar(x) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y if x > 5, complete L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p)
_cluster x y, complete L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
* Jaccard heights are similarities
replace y = _n != 2
generate z = 1
_cluster y z, waverage Jaccard idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop _all
* computemeasures against observation 1
set obs 2
generate v1 = 1
generate v2 = _n == 2
generate v3 = _n == 1
_cluster v1 v2 v3, computemeasures compare(1) generate(s) matching
_cluster v1 v2 v3, computemeasures compare(1) generate(dice) Dice
_cluster v1 v2 v3, computemeasures compare(1) generate(ham) Hamann
_cluster v1 v2 v3, computemeasures compare(1) generate(yule) Yule
_cluster v1 v2 v3, computemeasures compare(2) generate(l2) L2
list
replace v1 = 1.2 in 2
_cluster v1 v2 v3, computemeasures compare(1) generate(t) propvars matching
_cluster v1 v2 v3, computemeasures compare(2) generate(t) propcompares L2
_cluster v1 v2 v3, computemeasures compare(1) generate(t) L(0.5)
_cluster v1 v2 v3, computemeasures compare(1) generate(t) Gower
_cluster v1 v2 v3, computemeasures compare(1) L2
_cluster v1 v2 v3, computemeasures compare(3) generate(t) L2
_cluster v1 v2 v3, computemeasures compare(-1) generate(t) L2
_cluster v1 v2 v3, computemeasures compare(1) generate(s) L2
_cluster v1 v2 v3, computemeasures compare(1) generate(t) L2 nosuch
describe, short
drop _all
* single linkage by pointers
set obs 4
generate x = cond(_n == 1, 0, cond(_n == 2, 5, cond(_n == 3, 1, 7)))
_cluster x, single L1 idvar(id) ordvar(o) hgtvar(h) lamvar(l)
_cluster x, single L1 idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(l)
list
_cluster x, single L1 forcelinkclus idvar(id2) ordvar(o2) hgtvar(h2) phtvar(p2)
list id2 o2 h2 p2
_cluster x, kmeans(2) L2 means generate(g)
