* Every estimator with cluster() leaves out the observations whose cluster is missing (a
* numeric missing value, an empty string): out of N and out of the clusters, the variance that
* of the fit without them; unweighted and with sampling weights
local d : env NEXUM_TESTDIR
insheet using "`d'/../ml/house_cluster.csv", double clear
generate t = sat + infl2 / 10 + mod(_n, 7) / 100
generate y = sat == 3
replace cl = . in 1/40
generate str3 scl = string(cl)
replace scl = "" in 1/40
local models `""_regress sat" "_logit y" "_probit y" "cox t" "_ologit sat" "_oprobit sat" "_mlogit sat""'
foreach m of local models {
    foreach wt in "" "[pw=w]" {
        quietly `m' infl2 infl3 cont `wt' if cl < ., cluster(cl)
        matrix V0 = e(V)
        foreach c in cl scl {
            quietly `m' infl2 infl3 cont `wt', cluster(`c')
            assert e(N) == 1641 & e(N_clust) == 60
            assert "`e(clustvar)'" == "`c'"
            assert mreldif(e(V), V0) < 1e-13
            quietly count if e(sample) & cl == .
            assert r(N) == 0
        }
    }
}
* _robust marks its own sample: the ordered model's scores beside a cluster with holes
quietly _ologit sat infl2 infl3 cont if cl < ., cluster(cl)
matrix V0 = e(V)
quietly _ologit sat infl2 infl3 cont if cl < ., score(s1 s2 s3)
foreach c in cl scl {
    matrix D = e(V)
    _robust s1 s2 s3, variance(D) cluster(`c')
    assert r(N) == 1641 & r(N_clust) == 60
    assert mreldif(D, V0) < 1e-13
}
