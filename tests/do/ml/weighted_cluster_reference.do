* _ologit, _oprobit and _mlogit with sampling weights and clusters against the linearised
* variance worked out by make_weighted_cluster_reference.R (Newton fits with the raw weights,
* D M D with G/(G-1)): [pw] and [aw] alike, a whole-number weight, and the districts of a
* one-stage cluster sample of schools; the same sandwich as [iw] with cluster() and as _robust
local d : env NEXUM_TESTDIR
do "`d'/weighted_cluster.golden"
program define chk
    args ref G
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, `ref'b) < 1e-11
    assert mreldif(V, `ref'V) < 1e-11
    assert "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
    if "`G'" != "" assert e(N_clust) == `G'
end
insheet using "`d'/house_cluster.csv", double clear
quietly summarize w
local sw = r(sum)
foreach c in OL OP {
    local cmd = cond("`c'" == "OL", "_ologit", "_oprobit")
    foreach wt in pw aw {
        `cmd' sat infl2 infl3 cont [`wt'=w], cluster(cl) tol(1e-12) nolog
        chk `c'W 60
        assert e(N) == 1681 & "`e(clustvar)'" == "cl"
        assert reldif(e(ll), `c'Wll / `sw' * 1681) < 1e-9
    }
    matrix Vp = e(V)
    `cmd' sat infl2 infl3 cont [iw=w], cluster(cl) tol(1e-12) nolog
    assert mreldif(e(V), Vp) < 1e-10
    `cmd' sat infl2 infl3 cont [pw=w], tol(1e-12) nolog
    matrix V = e(V)
    assert mreldif(V, `c'WVr) < 1e-11
    `cmd' sat infl2 infl3 cont [pw=wi], cluster(cl) tol(1e-12) nolog
    chk `c'I 60
    * _robust from the model variance and the scores, the cut points as the fit names them
    quietly `cmd' sat infl2 infl3 cont [iw=w], score(s1 s2 s3) tol(1e-12)
    matrix D = e(V)
    _robust s1 s2 s3 [pw=w], variance(D) cluster(cl)
    assert mreldif(D, `c'WV) < 1e-11
    assert r(N) == 1681 & r(N_clust) == 60 & reldif(r(sum_w), `sw') < 1e-14
    drop s1 s2 s3
}
foreach wt in pw aw {
    _mlogit sat infl2 infl3 cont [`wt'=w], cluster(cl) baseoutcome(2) tol(1e-12) nolog
    chk MLW 60
}
_mlogit sat infl2 infl3 cont [pw=wi], cluster(cl) baseoutcome(2) tol(1e-12) nolog
chk MLI 60
insheet using "`d'/apiclus1.csv", double clear
_mlogit stypen ell meals [pw=pw], cluster(dnum) tol(1e-12) nolog
chk API 15
assert e(N) == 183 & e(baseout) == 1
