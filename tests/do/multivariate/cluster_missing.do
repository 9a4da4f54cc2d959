* A hierarchical linkage that meets a missing value cannot join its observation: refused,
* saying why, with no variable left; leaving the observation out with if clusters the rest
input x y
1 2
2 .
3 4
5 1
end
foreach m in "single forcelinkclus" complete average wards {
    capture noisily _cluster x y, L2 `m' idvar(i) ordvar(o) hgtvar(h) phtvar(p)
    assert _rc == 459
}
capture confirm new variable i o h p
assert _rc == 0
_cluster x y if y < ., L2 complete idvar(i) ordvar(o) hgtvar(h) phtvar(p)
list
