* A replay shows one stored table: under by it is refused, while a new model runs per group
clear
set obs 24
generate g = 1 + (_n > 12)
generate a = 1 + mod(_n, 2)
generate y1 = mod(_n * 7, 11) + a
generate y2 = mod(_n * 5, 13) - a
sort g
quietly anova y1 a
foreach c in "anova" "anova, detail" "anova if g == 1" {
    capture by g: `c'
    assert _rc == 190
}
capture noisily by g: manova
assert _rc == 301
quietly anova, detail
quietly by g: anova y1 a
assert e(N) == 12
quietly manova y1 y2 = a
foreach c in "manova" "manova, detail" {
    capture by g: `c'
    assert _rc == 190
}
capture by g: anova
assert _rc == 301
quietly manova
quietly by g: manova y1 y2 = a
assert e(N) == 12
