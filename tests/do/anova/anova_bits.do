* Bit patterns of anova's and manova's fits: each design's cross products summed in the
* order the observations come, over missing values, an if clause, weights and tied levels.
program define hexmat
    local m `1'
    local r = rowsof(`m')
    local c = colsof(`m')
    local i 1
    while `i' <= `r' {
        local j 1
        local line
        while `j' <= `c' {
            local v : display %21x `m'[`i',`j']
            local line `line' `v'
            local j = `j' + 1
        }
        display "`line'"
        local i = `i' + 1
    }
end
clear
set linesize 255
set obs 700
generate a = mod(_n * 7, 5) + 1
generate b = mod(int(_n / 4), 3) + 1
generate double x = mod(_n * 0.6180339887498949, 1) * 10
generate double y = 3 + a * 0.37 + b / 7 + x * 0.123 + mod(_n * 0.7548776662466927, 1)
generate double y2 = y * y / 10 - a
generate w = mod(_n, 4) + 1
replace y = . in 5
replace a = . in 9
replace x = .a in 13
replace b = 2.5 in 20
replace a = 70000 in 300
foreach m in "a" "a b a*b" "a b|a" "a x a*x" "b a*x" {
    local c
    if index("`m'", "x") local c ", continuous(x)"
    foreach o in "" "[aw=w]" "[fw=w]" "if mod(_n, 3) > 0" {
        quietly anova y `m' `o' `c'
        display "anova y `m' `o': N " e(N) " " %21x e(mss) " " %21x e(rss)
        matrix B = e(b)
        matrix V = e(V)
        hexmat B
        hexmat V
    }
}
foreach m in "a" "a b" "a x" {
    local c
    if index("`m'", "x") local c ", continuous(x)"
    foreach o in "" "[aw=w]" "if mod(_n, 3) > 0" {
        quietly manova y y2 = `m' `o' `c'
        display "manova y y2 = `m' `o': N " e(N)
        matrix B = e(b)
        matrix E = e(E)
        hexmat B
        hexmat E
    }
}
