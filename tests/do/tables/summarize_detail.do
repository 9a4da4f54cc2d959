* summarize, detail: percentiles, extremes, moments and their results
set obs 4
generate x = _n
summarize x, detail
return list
display _result(9) " " _result(10) " " _result(14) " " _result(15) " " _result(16) " " _result(17)
capture noisily summarize x [iw=x], detail
summarize x [fw=x], detail
summarize x [aw=x], detail
* three observations: the extreme columns overlap
summarize x in 1/3, detail
* a constant: variance 0, skewness and kurtosis missing
generate c = 3
_label variable c "a constant whose label is long enough to be broken into two pieces"
summarize c, detail
summarize x if x > 9, detail
return list
generate str1 s = "a"
summarize s, detail
quietly summarize x, detail
display r(p25) " " r(p50) " " r(skewness) " " r(kurtosis)
