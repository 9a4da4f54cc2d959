* tabulate of one and of two variables with weights and if clauses, over more observations than
* a Break check spans: the frequencies and values in the table's order (matcell, matrow, matcol,
* every bit through hash1()) with analytic, frequency and importance weights given as a variable
* and as an expression, weights that are missing or 0, weights that are negative where the value
* is missing (left out before the weight is looked at, unless missing), conditions of a variable
* against a literal, of an expression and of a string variable, in ranges, before and after a sort and
* once the records are wide; a weight that is refused and a table that runs out of places stop
* at the observation they are met, and conditions and weights drawn at random take their draws
* in the order they always did.
set memory 40m
set obs 30000
generate long id = _n
generate double u = mod(_n * 0.6180339887498949, 1)
generate g = floor(u * 500)
replace g = -0 in 7/40
replace g = .a if mod(_n, 83) == 0
generate int gi = floor(u * 1000) - 300
generate byte gb = floor(mod(_n * 0.7071067811865476, 1) * 20) - 5
replace gb = .b if mod(_n, 97) == 0
generate double gd = floor(u * 299) / 4 + 1e15 * (mod(_n, 3) == 0)
replace gd = -0 in 200/300
replace gd = . if mod(_n, 89) == 0
generate int ga = floor(mod(_n * 0.5698402909980532, 1) * 280) - 40
replace ga = . if mod(_n, 101) == 0
generate double gr = floor(u * 140) / 4 + 1e15 * (mod(_n, 3) == 0)
replace gr = -0 in 200/300
replace gr = .c if mod(_n, 79) == 0
generate byte gc = mod(_n * 7, 19)
replace gc = .d if mod(_n, 71) == 0
generate double w = 0.25 + mod(_n * 0.7548776662466927, 1) * 3
replace w = 0 if mod(_n, 31) == 0
replace w = . if mod(_n, 37) == 0
generate byte f = 1 + mod(_n * 7919, 3)
replace f = 0 if mod(_n, 43) == 0
replace f = . if mod(_n, 47) == 0
generate float fl = w / 3
generate double wn = cond(g < ., w, -1)
generate str1 s = substr("abc", 1 + mod(_n, 3), 1)
program define tabbits
    quietly tabulate `1' `2' `3', `4' matcell(F) matrow(R)
    local n = r(N)
    local r = r(r)
    lumo: printf("%s %s %s, %s: N %21x r %g cells %12.0f rows %12.0f\n", "`1'", "`2'", "`3'", "`4'", `n', `r', hash1(nx_matrix("F")), hash1(nx_matrix("R")))
    display "  " %21x el(F, 1, 1) " " %21x el(F, rowsof(F), 1) " " %21x el(R, rowsof(R), 1)
end
program define tab2bits
    quietly tabulate `1' `2' `3' `4', `5' matcell(F) matrow(R) matcol(C)
    local n = r(N)
    local r = r(r)
    local c = r(c)
    lumo: printf("%s %s %s %s, %s: N %21x r %g c %g cells %12.0f rows %12.0f cols %12.0f\n", "`1'", "`2'", "`3'", "`4'", "`5'", `n', `r', `c', hash1(nx_matrix("F")), hash1(nx_matrix("R")), hash1(nx_matrix("C")))
    display "  " %21x el(F, 1, 1) " " %21x el(F, rowsof(F), colsof(F))
end
program define taball
    foreach wt in "" "[aweight = w]" "[fweight = f]" "[iweight = fl]" "[aweight = w * 2 + 1]" "[fweight = f * 2]" "[aweight = sum(f)]" {
        foreach c in "" "if w > 1.5" "if f == 2" "if mod(id, 3) & gb < 10" "if s == char(98)" "in 300/29000" {
            foreach v in g gi gd {
                tabbits `v' "`wt'" "`c'"
            }
            tabbits gb "`wt'" "`c'" missing
            tabbits g "`wt'" "`c'" sort
            tab2bits ga gb "`wt'" "`c'"
            tab2bits gr gc "`wt'" "`c'" missing
        }
    }
end
taball
sort u
taball
forvalues k = 1/12 {
    generate double pad`k' = `k'
}
taball
sort id
* the negative weights lie where g is missing: refused only with missing
tabbits g "[aweight = wn]" ""
capture noisily tabulate g [aweight = wn], missing
tab2bits g gb "[aweight = wn]" "if g < 10"
capture noisily tabulate g gb [aweight = wn] if g < 10, missing
* refused weights, and the draws taken up to the observation that holds one
capture noisily tabulate g [fweight = f + .5 * (id == 12345)]
capture noisily tabulate g [iweight = fl - .5]
capture noisily tabulate ga gb [fweight = f + .5 * (id == 12345)] if w < 3
set seed 12345
capture noisily tabulate g [fweight = f + .5 * (id == 12345)] if runiform() < .7 | id == 12345
display %21x runiform()
capture noisily tabulate ga gb [fweight = f + .5 * (id == 12345)] if runiform() < .7 | id == 12345
display %21x runiform()
capture noisily tabulate g [aweight = runiform() - (id == 20000)] if mod(id, 3)
display %21x runiform()
tabbits g "[aweight = runiform()]" "if mod(id, 3)"
display %21x runiform()
tab2bits ga gb "[aweight = runiform()]" "if mod(id, 3)"
display %21x runiform()
tabbits g "" "if runiform() < .4"
display %21x runiform()
* a table that runs out of places under a condition drawn at random
generate double many = cond(_n < 20000, mod(_n, 2990), _n)
capture noisily tabulate many if runiform() < .9
display _rc " " %21x runiform()
capture noisily tabulate many [fweight = f] if w < 2
display _rc
generate double many2 = cond(_n < 20000, mod(_n, 299), _n)
capture noisily tabulate many2 gb if runiform() < .9
display _rc " " %21x runiform()
capture noisily tabulate gb many2 [aweight = w] if runiform() < .9
display _rc " " %21x runiform()
* shown tables
tabulate gb [aweight = w] if w > 2
tabulate gb [fweight = f] if f == 2, sort
tabulate gb ga [iweight = fl] if ga < 3 & ga > -1 & gb < 0
