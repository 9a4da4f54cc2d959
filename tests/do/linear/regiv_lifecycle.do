* Two-stage least squares as _regress's page writes it, on R's LifeCycleSavings, against the
* hand computation of make_regiv_lifecycle.R; variables written after the instrument list are
* refused, never left out of the model
local d : env NEXUM_TESTDIR
do "`d'/regiv_lifecycle.golden"
insheet using "`d'/lifecycle.csv", double clear
_regress sr pop15 ddpi (ddpi pop75 dpi)
matrix b = e(b)
matrix V = e(V)
assert mreldif(b, IVb) < 1e-12
assert mreldif(V, IVV) < 1e-12
assert reldif(e(rss), IVrss) < 1e-12
assert "`: colnames e(b)'" == "pop15 ddpi _cons"
assert e(N) == 50 & e(df_m) == 2 & e(df_r) == 47 & "`e(model)'" == "iv"
* What follows the list is neither a regressor nor an instrument: refused
foreach tail in "ddpi" "ddpi pop75" {
    capture _regress sr pop15 (pop75 dpi) `tail'
    assert _rc == 198
}
