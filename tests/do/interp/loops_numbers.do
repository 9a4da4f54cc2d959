* A loop's NAME = exp lines of numbers and references take the references' numbers from the
* second pass on. One program's lines run at three levels at once: each level's locals are its
* own, and every level's sum is what the arithmetic gives.
program define rsum
    args depth
    local s = 0
    forvalues i = 1/5 {
        local s = `s' + `i' * `depth'
        if `depth' > 1 & `i' == 3 rsum `=`depth' - 1'
    }
    global got $got `depth':`s'
end
global got
rsum 3
assert "$got" == "1:15 2:30 3:45"
* a level's local of the same name as the caller's loop counter
program define inner
    local i = 100
    forvalues k = 1/3 {
        local i = `i' + `k'
    }
    c_local fromin `i'
end
local t = 0
forvalues i = 1/4 {
    inner
    local t = `t' + `i' + `fromin'
}
assert `t' == 4 * 106 + 10
* fractions, large sums and the texts they leave
local s = 0
forvalues i = 1/1000 {
    local s = `s' + `i' / 8
}
assert `s' == 1000 * 1001 / 16
local s = 999999999990000
forvalues i = 1/100 {
    local s = `s' + `i'
}
assert "`s'" == "999999999995050"
local s = 0
forvalues i = 1/3 {
    local s = `s' - `i'
}
assert "`s'" == "-6"
