* summarize without weights, of each storage type, over more observations than a Break check
* spans: the bits of every result, with missing values, a NaN pattern and infinities stored in
* the data, signed zeros and subnormals, an if clause, before and after a sort (which puts the
* records in the new order) and once the records are wide.
set memory 40m
set obs 20000
generate long id = _n
generate double h = mod(_n * 0.6180339887498949, 1)
generate double x = 1e6 * (h - .5) + mod(_n, 7) * 1e-9
replace x = -0 if mod(_n, 101) == 0
replace x = 4.9406564584124654e-324 * mod(_n, 5) if mod(_n, 103) == 0
replace x = .a if mod(_n, 107) == 0
replace x = .z if mod(_n, 109) == 0
generate double xn = x
generate double xi = x
* a NaN or an infinity cannot be stored from Lumo: each goes into the saved file in place of a
* marker value
lumo: nx_store(77, "xn", bufget((1\1010), "ABCDEFGH", 0, "%8z"))
lumo: nx_store(78, "xi", bufget((1\1010), "JBCDEFGH", 0, "%8z"))
lumo: nx_store(79, "xi", bufget((1\1010), "KBCDEFGH", 0, "%8z"))
generate double zz = 0
lumo: B = char(128) + 7 * char(0); z = bufget((1\1010), B, 0, "%8z"); for (j = 1; j <= 20000; j = j + 2) nx_store(j, "zz", z)
generate float f = x / 7
generate long l = x
generate int i = x / 100
generate byte b = mod(_n, 200) - 100
replace b = .c if mod(_n, 113) == 0
quietly save withnan
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBA"); fseek(fh, p - 1, -1); fwrite(fh, char(1) + 5 * char(0) + char(248) + char(255)); fclose(fh)
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBJ"); fseek(fh, p - 1, -1); fwrite(fh, 6 * char(0) + char(240) + char(127)); fclose(fh)
lumo: fh = fopen("withnan.dta", "rw"); p = strpos(fread(fh, 10000000), "HGFEDCBK"); fseek(fh, p - 1, -1); fwrite(fh, 6 * char(0) + char(240) + char(255)); fclose(fh)
use withnan, clear
* %21x shows no sign of a zero: the first byte of r(min), r(max), r(sum) and r(mean) of zz does
program define zerosigns
    quietly summarize zz `0'
    lumo: B = 8 * " "; bufput((1\1010), B, 0, "%8z", nx_numscalar("r(min)")); printf("%g ", ascii(B)[1]); bufput((1\1010), B, 0, "%8z", nx_numscalar("r(max)")); printf("%g ", ascii(B)[1]); bufput((1\1010), B, 0, "%8z", nx_numscalar("r(sum)")); printf("%g ", ascii(B)[1]); bufput((1\1010), B, 0, "%8z", nx_numscalar("r(mean)")); printf("%g\n", ascii(B)[1])
end
program define showsum
    foreach v in x xn xi zz f l i b {
        quietly summarize `v' `0'
        display "`v' " r(N) " " %21x r(mean) " " %21x r(Var) " " %21x r(sd) " " %21x r(min) " " %21x r(max) " " %21x r(sum)
    }
    zerosigns `0'
end
showsum
showsum if mod(_n, 3)
showsum if mod(_n, 2)
sort h
showsum
showsum if mod(_n, 3)
forvalues k = 1/10 {
    generate double pad`k' = `k'
}
showsum
sort id
showsum
summarize x xn xi
