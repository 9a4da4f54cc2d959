* outcome(#n) after _mlogit counts the equations, the other outcomes in ascending order and
* then the base: with the base 1 of outcomes 1-3, #1 is outcome 2 and #3 the base. Each
* probability (against the one worked out from e(b)) is labelled with its outcome's value.
local d : env NEXUM_TESTDIR
insheet using "`d'/house_cluster.csv", double clear
quietly _mlogit sat infl2 infl3 cont, baseoutcome(1)
foreach q in 2 3 {
    generate double e`q' = exp([`q']_b[infl2]*infl2 + [`q']_b[infl3]*infl3 + [`q']_b[cont]*cont + [`q']_b[_cons])
}
generate double h1 = 1 / (1 + e2 + e3)
generate double h2 = e2 * h1
generate double h3 = e3 * h1
foreach c in "#1 2" "#2 3" "#3 1" "1 1" "2 2" "3 3" {
    tokenize `c'
    _predict double p, outcome(`1')
    assert reldif(p, h`2') < 1e-14
    local l : variable label p
    assert "`l'" == "Pr(sat==`2')"
    drop p
}
capture _predict p, outcome(#4)
assert _rc == 303
* named by a value label, the label still says the value; other statistics keep theirs
label define lev 1 Low 2 Medium 3 High
label values sat lev
quietly _mlogit sat infl2 infl3 cont, baseoutcome(1)
_predict double p, outcome(High)
assert reldif(p, h3) < 1e-14
local l : variable label p
assert "`l'" == "Pr(sat==3)"
_predict double xb2, xb outcome(#2)
local l : variable label xb2
assert "`l'" == "Linear prediction"
