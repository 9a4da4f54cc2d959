* summarize: the one-line layouts, separators, formats, meanonly, by, weights and errors
set obs 5
generate x = -1
replace x = 0 in 3
replace x = 1 in 4/5
summarize x
return list
display _result(1) " " _result(3) " " _result(4) " " _result(18)
generate str3 s = "a"
generate g = 1 + (_n > 2)
summarize x s
summarize x [aw=g]
summarize x [iw=g]
summarize x [fw=g]
summarize x [aw=-g]
summarize x [fw=1.5]
summarize x, meanonly
return list
capture noisily summarize x, detail meanonly
generate y = x * 1000.25
format y %9.1f
summarize y, format
summarize g x y g x y g, separator(3)
summarize g x, sep(0)
sort g
by g: summarize x
summarize x if g == 3
return list
generate one = 7 in 1
summarize one
* a single frequency weight of 1: N 1, no variance
summarize x [fw=_n==1] in 1/2
* iweights summing to 1: no variance
summarize x [iw=0.25] in 1/4
summarize nosuch
capture noisily summarize x [pw=g]
* no varlist: every variable
keep x s
summarize
