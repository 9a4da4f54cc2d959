* tabulate of one variable with many values, of each storage type: the counts and the values in
* the table's order (matcell and matrow, every bit through hash1()), with negative values,
* values far apart, fractions, signed zeros (one value), missing values with and without the
* missing option, in ranges, sorted by count, values met first late in the data, and tables
* that reach the limit of values.
set memory 40m
set obs 30000
generate long id = _n
generate double u = mod(_n * 0.6180339887498949, 1)
generate int gi = floor(u * 1000) - 300
generate byte gb = floor(u * 200) - 100
replace gb = .b if mod(_n, 97) == 0
generate long gl = floor(u * 2500) * 7919 - 9000000
replace gl = . if mod(_n, 89) == 0
replace gl = .z in 30000
generate float gf = floor(u * 1500) / 4
replace gf = -0 in 5/25
replace gf = .a if mod(_n, 83) == 0
generate double gd = floor(u * 999) + 1e15 * (mod(_n, 3) == 0)
replace gd = 2^53 + 2 in 100
replace gd = -2^31 in 101
replace gd = 2^31 in 102
replace gd = 65535.5 in 103
replace gd = -0 in 200/300
generate double late = cond(_n < 29000, mod(_n, 5), _n)
program define tabbits
    quietly tabulate `1' `2', `3' matcell(F) matrow(R)
    local n = r(N)
    local r = r(r)
    lumo: printf("%s %s, %s: N %g r %g cells %12.0f rows %12.0f\n", "`1'", "`2'", "`3'", `n', `r', hash1(nx_matrix("F")), hash1(nx_matrix("R")))
    display "  " %21x el(R, 1, 1) " " %21x el(R, rowsof(R), 1) " " el(F, 1, 1) " " el(F, rowsof(F), 1)
end
program define taball
    foreach v in gi gb gl gf gd late {
        tabbits `v' "`0'"
        tabbits `v' "`0'" missing
        tabbits `v' "`0'" sort
    }
end
taball
taball in 2/29998
sort u
taball
forvalues k = 1/12 {
    generate double pad`k' = `k'
}
taball
sort id
tabulate gb if id < 300, missing
tabulate gf in 1/40
generate double many = _n
capture noisily tabulate many in 1/3001
capture noisily tabulate many in 1/3000, nofreq
display r(N) " " r(r)
generate double over = cond(_n < 25000, mod(_n, 2990), _n)
capture noisily tabulate over
display _rc
