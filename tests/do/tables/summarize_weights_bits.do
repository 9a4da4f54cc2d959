* summarize, summarize with detail and _pctile with weights, of each storage type, over more
* observations than a Break check spans: the bits of every result with analytic, frequency and
* importance weights given as a variable and as an expression, weights that are missing or 0,
* missing values, signed zeros and subnormals in the data, an if clause, before and after a sort
* and once the records are wide; a weight that is refused stops at the observation it is met,
* and weights drawn at random take their draws in the order they always did.
set memory 40m
set obs 20000
generate long id = _n
generate double h = mod(_n * 0.6180339887498949, 1)
generate double x = 1e6 * (h - .5) + mod(_n, 7) * 1e-9
replace x = -0 if mod(_n, 101) == 0
replace x = 4.9406564584124654e-324 * mod(_n, 5) if mod(_n, 103) == 0
replace x = .a if mod(_n, 107) == 0
replace x = .z if mod(_n, 109) == 0
generate double zz = cond(mod(_n, 2), -0, 0)
generate float f = x / 7
generate long l = x
generate int i = x / 100
generate byte b = mod(_n, 200) - 100
replace b = .c if mod(_n, 113) == 0
generate double w = 0.25 + mod(_n * 0.7548776662466927, 1) * 3
replace w = 0 if mod(_n, 31) == 0
replace w = . if mod(_n, 37) == 0
replace w = .b if mod(_n, 41) == 0
generate int fw = 1 + mod(_n, 5)
replace fw = 0 if mod(_n, 43) == 0
replace fw = . if mod(_n, 47) == 0
generate float iw = w - 1
program define showw
    foreach v in x zz f l i b {
        quietly summarize `v' `0'
        display "`v' " r(N) " " %21x r(sum_w) " " %21x r(mean) " " %21x r(Var) " " %21x r(sd) " " %21x r(min) " " %21x r(max) " " %21x r(sum)
    }
end
program define showall
    foreach wt in "[aweight = w]" "[fweight = fw]" "[iweight = iw]" "[aweight = w * 2 + fw]" "[aweight = fw]" {
        display "`wt' `0'"
        showw `wt' `0'
    }
    quietly summarize x [aweight = w] `0', meanonly
    display "meanonly " r(N) " " %21x r(sum_w) " " %21x r(mean) " " %21x r(min) " " %21x r(max) " " %21x r(sum)
    foreach wt in "[aweight = w]" "[fweight = fw]" {
        quietly summarize x `wt' `0', detail
        display "detail `wt' " r(N) " " %21x r(sum_w) " " %21x r(mean) " " %21x r(Var) " " %21x r(skewness) " " %21x r(kurtosis) " " %21x r(sum)
        display "  " %21x r(p1) " " %21x r(p5) " " %21x r(p25) " " %21x r(p50) " " %21x r(p75) " " %21x r(p99) " " %21x r(min) " " %21x r(max)
        _pctile x `wt' `0', percentiles(2 33.3 50 90)
        display "  _pctile " %21x r(r1) " " %21x r(r2) " " %21x r(r3) " " %21x r(r4)
    }
    quietly summarize x `0', detail
    display "detail " r(N) " " %21x r(mean) " " %21x r(Var) " " %21x r(skewness) " " %21x r(kurtosis) " " %21x r(p50)
    _pctile x `0', percentiles(2 33.3 50 90)
    display "_pctile " %21x r(r1) " " %21x r(r2) " " %21x r(r3) " " %21x r(r4)
end
showall
showall if mod(_n, 3)
showall in 7/19000
sort h
showall
showall if mod(_n, 2)
forvalues k = 1/10 {
    generate double pad`k' = `k'
}
showall
sort id
showall if mod(_n, 3)
summarize x f [aweight = w]
summarize x [fweight = fw]
summarize x [iweight = iw]
* A weight that is refused: at the first observation that holds it, wherever x is missing
generate double wn = w
replace wn = -1 in 15000
replace wn = -2 in 19000
replace x = . in 15000
capture noisily summarize x [aweight = wn]
capture noisily summarize x [aweight = wn] if _n != 15000
capture noisily summarize x [aweight = wn] in 1/14999
generate double fn = fw
replace fn = 1.5 in 12000
replace fn = -1 in 13000
capture noisily summarize x [fweight = fn]
capture noisily summarize x [fweight = fn] if _n > 12000
capture noisily summarize x [fweight = fn], detail
capture noisily _pctile x [fweight = fn]
* Weights drawn as the scan goes: the generator's state afterwards shows the draws' order
set seed 12345
quietly summarize x [aweight = runiform()]
display %21x r(mean) " " %21x r(Var) " " %21x runiform()
quietly summarize x [aweight = runiform()] if runiform() < .5
display %21x r(mean) " " %21x r(Var) " " %21x runiform()
capture noisily summarize x [aweight = runiform() - .001]
display %21x runiform()
quietly summarize x [aweight = runiform()], detail
display %21x r(mean) " " %21x r(p50) " " %21x runiform()
