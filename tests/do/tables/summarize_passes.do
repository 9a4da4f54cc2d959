* summarize's second pass reads the records again, or a copy of the first pass's values when a
* scratch block is held (after a sort): the same sums to the bit either way, over narrow and
* wide records, with missing values, a large constant part, weights and an if clause.
set memory 200m
set obs 600000
generate long id = _n
generate double x = 1e9 + mod(_n * 0.6180339887498949, 1) * 1e-3
replace x = . if mod(_n, 97) == 0
replace x = .c if mod(_n, 89) == 0
replace x = -0 in 5
generate double w = 1 + mod(_n, 7)
generate int f = 1 + mod(_n, 3)
local stats "mean Var sd sum min max sum_w"
local all `" "" "[aweight = w]" "[fweight = f]" "if w > 3" "[aweight = w] if mod(_n, 2)" "'
local k = 0
foreach opts of local all {
    local ++k
    summarize x `opts'
    foreach s of local stats {
        scalar first`k'_`s' = r(`s')
        display "`s' " %21x r(`s')
    }
}
forvalues pass = 1/3 {
    if `pass' == 3 {
        forvalues v = 1/10 {
            generate double pad`v' = `v'
        }
    }
    sort w
    sort id
    local k = 0
    foreach opts of local all {
        local ++k
        quietly summarize x `opts'
        foreach s of local stats {
            assert r(`s') == scalar(first`k'_`s')
        }
    }
}
