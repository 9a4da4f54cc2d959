* One uniform draw in an expression run a block at a time: the values, and the generator's
* state after them, are those of the same expression kept to one observation at a time (a
* string test in it keeps it there), under if and in, over by-groups, in count, and with a
* second draw in the expression or in its if clause (both kept to one observation at a time).
set obs 1000
generate double x = mod(_n*37, 101) - 20
replace x = . if mod(_n, 17) == 0
generate byte g = floor(_n/300)
local s = 0
foreach e in "uniform()" "x + 2*uniform() - x/3" "runiform() * (x > 10)" "cond(x > 10, uniform(), -x)" "uniform() + uniform()" "missing(x) + uniform()" {
    foreach ifin in "" "if x > 10" "if mod(_n, 3) == 0 in 10/900" "if uniform() < .5" "in 999/1000" {
        local ++s
        set seed `s'
        generate double y1 = `e' `ifin'
        local after1 = c(seed)
        set seed `s'
        generate double y2 = cond("a" == "a", `e', 0) `ifin'
        assert c(seed) == "`after1'"
        assert y1 == y2
        set seed `s'
        replace y1 = `e' `ifin'
        local after1 = c(seed)
        set seed `s'
        replace y2 = cond("a" == "a", `e', 0) `ifin'
        assert c(seed) == "`after1'"
        assert y1 == y2
        drop y1 y2
    }
}
set seed 7
count if uniform() < .25
local after1 = c(seed)
local n1 = r(N)
set seed 7
count if uniform() < .25 & "a" == "a"
assert r(N) == `n1' & c(seed) == "`after1'"
sort g
set seed 8
by g: generate double y1 = uniform() + _n
set seed 8
by g: generate double y2 = cond("a" == "a", uniform() + _n, 0)
assert y1 == y2
set seed 9
generate float f = uniform()
display %21x f[1] " " %21x y1[1000]
