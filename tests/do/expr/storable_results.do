* A result is stored and shown as a number within the storable range or one of the missing
* values: an overflow past it (either sign, by + - * / ^ or a function), an infinity or a NaN
* is `.`, through every road a result takes. Each case is "expression|expected"; the expected
* value is a literal compared exactly, so `.e_` or a number past the range never passes as `.`.
local cases `" "9*1e307|." "-9*1e307|." "1e308|." "-1e308|." "8.988e307|8.988e307" "-8.988e307|-8.988e307" "'
local cases `"`cases' ".a|.a" ".z|.z" "8e307+8e307|." "-8e307-8e307|." "8e307-(-8e307)|." "1e200*1e200|." "'
local cases `"`cases' "-1e200*1e200|." "1e300/1e-300|." "-1e300/1e-300|." "10^400|." "(-10)^401|." "'
local cases `"`cases' "exp(1000)|." "1/0|." "sqrt(-1)|." "4e307*2|8e307" "-4e307*2|-8e307" "'
set obs 600
generate byte one = 1
foreach c of local cases {
    gettoken e c : c, parse("|")
    local want = substr("`c'", 2, .)
    quietly {
        * the block evaluator, the one-observation evaluator (a string test keeps it there),
        * a constant under an if clause, and replace
        generate double b = `e'
        generate double s = cond("a" == "a", `e', 0)
        generate double k = 0
        replace k = `e' if one
        generate double r = 1
        replace r = `e'
        foreach v in b s k r {
            assert `v' == `want'
            assert missing(`v') == (`v' == . | `v' == .a | `v' == .z)
        }
        drop b s k r
        scalar sc = `e'
        assert sc == `want'
        local m = `e'
        assert `m' == `want'
        matrix M = (`e', 1 \ 2, `e')
        assert M[1,1] == `want' & M[2,2] == `want'
    }
}
* A variable's own value with a constant (v = v op k) in one loop, over many blocks.
generate double v = cond(mod(_n, 2), 8e307, -8e307)
generate double w = v
foreach op in + - * {
    quietly replace w = v
    replace w = w `op' 8e307
    assert w == cond(mod(_n, 2), cond("`op'" == "-", 0, .), cond("`op'" == "+", 0, .))
}
quietly replace w = v
replace w = w / 1e-300
assert w == .
generate double x = 9*1e307
generate double y = -9*1e307
generate double z = -4e307 * 2
* Arithmetic of matrices is stored as any value.
matrix A = (1e300, -1e300, 2)
matrix B = A * 1e10
assert B[1,1] == . & B[1,2] == . & B[1,3] == 2e10
matrix D = A * 8.98e7
assert D[1,1] == 8.98e307 & D[1,2] == -8.98e307
matrix E = D + D
assert E[1,1] == . & E[1,2] == . & E[1,3] == 4 * 8.98e7
display 9*1e307 " " -9*1e307 " " 1e308 " " 8.988e307 " " -(8.988e307)
local m = 1e308
display "`m'"
* What Lumo computes past the range and stores back: data, scalars and matrices.
lumo: nx_store(1, "z", 9 * 1e307)
assert z[1] == . & z[2] == -8e307
lumo: nx_numscalar("ls", -9 * 1e307)
assert ls == .
lumo: nx_matrix("LM", (9 * 1e307, -9 * 1e307, 8.988e307))
assert LM[1,1] == . & LM[1,2] == . & LM[1,3] == 8.988e307
lumo: nx_replacematrix("LM", (1e308, 2, -1e308))
assert LM[1,1] == . & LM[1,2] == 2 & LM[1,3] == .
