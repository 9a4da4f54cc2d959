* Running sums, sum(), under by and without: groups of one observation, groups that span many
* blocks of observations and groups that end inside one, missing values (which add nothing),
* signed zeros, subnormals and large values, sums of expressions, two sums in one expression,
* an if clause and an in range (the sum runs over the observations the command uses, from the
* first of the range), the types of the new variable, replace, conditions and weights that
* hold a sum, and draws taken beside a sum. Each result's bits go through hash1(), which reads
* every byte of every value.
set memory 40m
set obs 20000
generate long id = _n
generate double x = 1e6 * (mod(_n * 0.6180339887498949, 1) - .5) + mod(_n, 7) * 1e-9
replace x = -0 if mod(_n, 101) == 0
replace x = 4.9406564584124654e-324 * mod(_n, 5) if mod(_n, 103) == 0
replace x = .a if mod(_n, 107) == 0
replace x = . if mod(_n, 109) == 0
replace x = 1e300 in 5000
replace x = -1e300 in 5003
generate long g = 1 + floor(_n / 37) + floor(_n / 4000) * 1000
replace g = 99999 in 7000/16000
replace g = -5 in 17000
replace g = . in 19990/20000
generate float f = x / 7
generate byte b = mod(_n, 200) - 100
replace b = .c if mod(_n, 113) == 0
sort g id
program define bits
    foreach v of local 0 {
        lumo: printf("%s %12.0f\n", "`v'", hash1(nx_data(., "`v'")))
    }
end
by g: generate double m1 = sum(x)
by g: generate m2 = sum(x)
by g: generate long m3 = sum(b)
by g: generate double m4 = sum(f) + sum(x * x) / 1e6
by g: generate double m5 = sum(x) if mod(id, 3)
by g: generate double m6 = sum(x > 0) if id > 1000 & id < 18000
by g: generate double m7 = sum(x) / _n - sum(b) * _N
by g: generate double m8 = sum(x[_n - 1])
by g: generate double m9 = sum(cond(x < ., x, 0)) if b < 50
bits m1 m2 m3 m4 m5 m6 m7 m8 m9
by g: replace m1 = sum(m1)
by g: replace m2 = sum(x) if b > 0
by g: replace m3 = sum(m3 + b)
bits m1 m2 m3
generate double s1 = sum(x)
generate double s2 = sum(x) if b > -20
generate double s3 = sum(b) in 300/19000
replace s1 = sum(s1) / 2 if g > 100
bits s1 s2 s3
sort id
generate double s4 = sum(x)
by g, sort: generate double m10 = sum(x + b)
sort id
generate double s5 = sum(f) if g < 1000
bits s4 m10 s5
* the sum in a condition and in a weight
count if sum(x > 0) > 5000
sort g id
quietly by g: count if sum(b) > 10
display r(N)
by g: assert sum(x >= .) <= _n
summarize x [aweight = sum(b > 0)] if abs(x) < 1e10
display %21x r(mean) " " %21x r(Var) " " %21x r(sum_w)
summarize x [aweight = sum(b > 0)] if mod(id, 2) & abs(x) < 1e10
display %21x r(mean) " " %21x r(Var) " " %21x r(sum_w)
_pctile x [aweight = sum(id)], percentiles(25 50)
display %21x r(r1) " " %21x r(r2)
* draws beside a sum
set seed 271828
by g: generate double r1 = sum(runiform())
generate double r2 = sum(runiform() * x) if b > 0
display %21x runiform()
bits r1 r2
drop if sum(b) > 100000
display _N
keep if sum(x > 0) < 8000
display _N
bits m1 s1
