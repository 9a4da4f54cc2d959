* The tables' rules, bars and headings are text, their numbers results: in the markup log each
* rule and heading stands in the text colour, whatever colour the echo or the numbers before it
* left: descriptive commands, estimation tables, iteration logs, listings.
set linesize 120
set obs 6
generate x1 = _n
generate x2 = mod(_n * 7, 11)
generate x3 = mod(_n * 3, 5)
generate x4 = x1 * x2
generate x5 = sqrt(x1)
generate x6 = x3 * 2
generate g = mod(_n, 2)
generate h = _n > 3
generate y = x1 + 2 * x2 + mod(_n * 13, 7)
quietly log using m.veml, replace
summarize
summarize x1 [aw=x5]
_regress y x1
_logit g x1
_mlogit g x1, nolog
tabulate g
tabulate g h
tabulate g, summarize(y)
correlate x1 x2
oneway y g
anova y g
manova x1 x2 = g
tabdisp g h, cellvar(x1)
list x1 x2 in 1/3
inspect x1
quietly log close
type m.veml, asis
