* oneway on nine one-way designs of a constant (1, 1e6 or 1e12) plus deviations of 0.1, read
* from their decimal texts: nine groups of n = 21, 201 or 2001; each group is its centre, then
* the centre - 0.1 and + 0.1 in turn; the centres are 1.4, then 1.3 and 1.5 in turn.
* Exactly: SSB = 0.08 n, SSW = 0.09 (n - 1), the between mean square 0.01 n, the within 0.01,
* F = n, every group's standard deviation 0.1. Asked: as many correct digits as the values keep
* in double precision (9 around 1e6, 3.4 around 1e12) and as anova reaches on the same data,
* within half a digit; never a negative sum of squares; no cell taken for one of equal values.
program define digits
    args x exact
    assert `x' < .
    if `x' == `exact' scalar digits = 15
    else scalar digits = min(15, -log10(abs(`x' - `exact') / abs(`exact')))
end
foreach c in 1 1000000 1000000000000 {
    foreach n in 21 201 2001 {
        quietly {
            clear
            set obs `=9 * `n''
            generate g = floor((_n - 1) / `n') + 1
            generate k = mod(_n - 1, `n')
            generate d = cond(g == 1, 4, cond(mod(g, 2), 5, 3)) + cond(k == 0, 0, cond(mod(k, 2), -1, 1))
            generate double y = real("`c'." + string(d))
            oneway y g
        }
        local asked = cond(`c' > 1e9, 3.4, 9)
        assert r(mss) > 0 & r(rss) > 0 & r(F) > 0 & r(chi2bart) >= 0
        assert r(df_bart) == 8
        scalar got1 = r(mss)
        scalar got2 = r(rss)
        scalar got3 = r(F)
        scalar got4 = r(mss) / r(df_m)
        scalar got5 = r(rss) / r(df_r)
        quietly anova y g
        scalar ref1 = e(mss)
        scalar ref2 = e(rss)
        scalar ref3 = e(F)
        scalar ref4 = e(mss) / e(df_m)
        scalar ref5 = e(rss) / e(df_r)
        scalar exact1 = 0.08 * `n'
        scalar exact2 = 0.09 * (`n' - 1)
        scalar exact3 = `n'
        scalar exact4 = 0.01 * `n'
        scalar exact5 = 0.01
        forvalues i = 1/5 {
            digits got`i' exact`i'
            local mine = digits
            digits ref`i' exact`i'
            display "`c' `n' `: word `i' of mss rss F msb msw': " %4.1f `mine' " digits, anova " %4.1f digits
            assert `mine' >= `asked' & `mine' >= digits - 0.5
        }
    }
}
