* summarize, detail and _pctile over more observations than a Break check spans, of each
* storage type: the bits of every result (hash1() reads every byte, so the sign of a zero
* counts) with many ties, signed zeros among them in both orders, subnormals, a NaN pattern and
* both infinities stored in the data, missing values, analytic and frequency weights whose ties
* take their weights in observation order, an if clause, in ranges, a few observations and
* many, before and after a sort and once the records are wide; the smallest and largest values
* as the report shows them.
set memory 40m
set obs 30000
generate long id = _n
generate double h = mod(_n * 0.6180339887498949, 1)
generate double x = 1e6 * (h - .5) + mod(_n, 7) * 1e-9
replace x = -0 if mod(_n, 101) == 0
replace x = 4.9406564584124654e-324 * mod(_n, 5) if mod(_n, 103) == 0
replace x = .a if mod(_n, 107) == 0
generate double z = cond(mod(_n, 5) == 0, -0, cond(mod(_n, 5) == 1, 0, round(h * 20) - 10))
replace z = .z if mod(_n, 109) == 0
generate double zn = cond(mod(_n, 2), -0, 0)
generate double xn = x
generate double xi = x
* a NaN or an infinity cannot be stored from Lumo: each goes into the saved file in place of a
* marker value
lumo: nx_store(77, "xn", bufget((1\1010), "ABCDEFGH", 0, "%8z"))
lumo: nx_store(15077, "xn", bufget((1\1010), "IBCDEFGH", 0, "%8z"))
lumo: nx_store(78, "xi", bufget((1\1010), "JBCDEFGH", 0, "%8z"))
lumo: nx_store(79, "xi", bufget((1\1010), "KBCDEFGH", 0, "%8z"))
generate float f = z / 7
generate long l = x
generate int i = round(h * 40) - 20
generate byte b = mod(_n, 200) - 100
replace b = .c if mod(_n, 113) == 0
generate double w = 0.25 + mod(_n * 0.7548776662466927, 1) * 3
replace w = 0 if mod(_n, 31) == 0
replace w = . if mod(_n, 37) == 0
generate int fw = 1 + mod(_n, 5)
replace fw = 0 if mod(_n, 43) == 0
quietly save withnan
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBA"); fseek(fh, p - 1, -1); fwrite(fh, char(1) + 5 * char(0) + char(248) + char(255)); fclose(fh)
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBJ"); fseek(fh, p - 1, -1); fwrite(fh, 6 * char(0) + char(240) + char(127)); fclose(fh)
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBK"); fseek(fh, p - 1, -1); fwrite(fh, 6 * char(0) + char(240) + char(255)); fclose(fh)
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBI"); fseek(fh, p - 1, -1); fwrite(fh, char(9) + 5 * char(0) + char(248) + char(127)); fclose(fh)
use withnan, clear
program define detbits
    foreach v in x z zn xn xi f l i b {
        quietly summarize `v' `0', detail
        lumo: printf("%s %g %12.0f %12.0f\n", "`v'", nx_numscalar("r(N)"), hash1((nx_numscalar("r(sum_w)"), nx_numscalar("r(mean)"), nx_numscalar("r(Var)"), nx_numscalar("r(sd)"), nx_numscalar("r(skewness)"), nx_numscalar("r(kurtosis)"), nx_numscalar("r(sum)"), nx_numscalar("r(min)"), nx_numscalar("r(max)"))), hash1((nx_numscalar("r(p1)"), nx_numscalar("r(p5)"), nx_numscalar("r(p10)"), nx_numscalar("r(p25)"), nx_numscalar("r(p50)"), nx_numscalar("r(p75)"), nx_numscalar("r(p90)"), nx_numscalar("r(p95)"), nx_numscalar("r(p99)"))))
        display "  " %21x r(p1) " " %21x r(p50) " " %21x r(p99)
        quietly _pctile `v' `0', percentiles(0.001 2.5 33.3 50 97.5 99.99)
        lumo: printf("  _pctile %12.0f\n", hash1((nx_numscalar("r(r1)"), nx_numscalar("r(r2)"), nx_numscalar("r(r3)"), nx_numscalar("r(r4)"), nx_numscalar("r(r5)"), nx_numscalar("r(r6)"))))
    }
end
program define pctbits
    foreach v in x z xn {
        quietly _pctile `v' `0', nquantiles(40)
        local h = 0
        lumo: v = J(1, 39, .); for (k = 1; k <= 39; k++) v[k] = nx_numscalar("r(r" + strofreal(k) + ")"); printf("%s nquantiles %12.0f\n", "`v'", hash1(v))
    }
end
program define all
    foreach q in "" "[aweight = w]" "[fweight = fw]" {
        foreach c in "" "if mod(id, 3)" "in 5/25000" "in 100/160" {
            display "`q' `c'"
            detbits `q' `c'
        }
        pctbits `q'
    }
    foreach v in x z xn {
        quietly _pctile `v', nquantiles(40) altdef
        lumo: v = J(1, 39, .); for (k = 1; k <= 39; k++) v[k] = nx_numscalar("r(r" + strofreal(k) + ")"); printf("%s altdef %12.0f\n", "`v'", hash1(v))
    }
end
all
sort h
all
forvalues k = 1/10 {
    generate double pad`k' = `k'
}
all
sort id
summarize x z xn xi, detail
summarize z [fweight = fw] in 1/3000, detail
