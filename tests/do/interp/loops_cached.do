* Loop lines keep what their own text fixes from one pass to the next (the places of their
* macro references, the row of their command word): every pass must still see the values of
* that pass. Each loop runs its lines at least three times, past the pass that keeps a line.
* a macro that changes the command word, or builds the whole line
local pre
forvalues i = 1/4 {
    `pre'display "pass `i'"
    if `i' == 2 local pre "quietly "
    if `i' == 3 local pre "noisily "
}
local line display "first"
forvalues i = 1/4 {
    `line'
    local line `"display "built in pass `i'""'
    if `i' == 3 local line local z = 10 * `i'
}
display "z=`z'"
local w dis
capture noisily forvalues i = 1/3 {
    `w'play "glued `i'"
    if `i' == 2 local w di
}
* the same text dispatched under a word that another pass defines
program define pq
    display "program pq: `0'"
end
local c pq
forvalues i = 1/4 {
    `c' `i'
    if `i' == 2 local c display
}
* values that hold reference characters are expanded further, as the full pass does
global G "gee"
local x "inner"
local r1 "\$G"
local r2 "\`x'"
local r3 "a\\b"
forvalues i = 1/3 {
    display "`r1' `r2' `r3' `i'"
    if `i' == 2 local r1 "\$G and \`x'"
}
* globals, adjacent references, empty values, compound quotes
global H "h"
local e
forvalues i = 1/3 {
    display `"$H`e'`i'`e'$H "`i'""'
    global H "`i'h"
}
* twenty references back to back, all empty, are too many for one run
capture noisily forvalues i = 1/3 {
    display "`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'x"
}
display "rc=" _rc
* an escape keeps a reference literal
forvalues i = 1/3 {
    display "\`i' is `i'"
}
* nested loops redefining the outer loop's macro
forvalues i = 1/3 {
    forvalues j = 1/2 {
        local i = `i' * 10 + `j'
        display "inner i=`i' j=`j'"
    }
    display "outer i=`i'"
}
foreach v in a b c {
    foreach v in `v'1 `v'2 {
        display "v=`v'"
    }
    display "after inner: `v'"
}
* the name of the local changes between passes
forvalues i = 1/3 {
    local n`i' = `i' * 100
    local nm n`i'
    local `nm' = ``nm'' + 1
}
display "`n1' `n2' `n3'"
* continue and continue, break
forvalues i = 1/10 {
    if `i' == 2 continue
    if `i' == 5 continue, break
    display "i=`i'"
}
local k 0
while `k' < 10 {
    local ++k
    if mod(`k', 2) continue
    if `k' > 6 continue, break
    display "k=`k'"
}
* errors inside a kept line, with their codes
local v 1
capture noisily forvalues i = 1/4 {
    local y = `v' + 1
    display "y=`y'"
    if `i' == 3 local v `""a""'
}
display "rc=" _rc
local c display
capture noisily forvalues i = 1/4 {
    `c' "c=`i'"
    if `i' == 3 local c nosuchcommand
}
display "rc=" _rc
capture noisily forvalues i = 1/4 {
    display 10 / `i'
    if `i' == 3 display "a" + 1
}
display "rc=" _rc
* a program redefined between loops keeps nothing of its former lines
program define pshow
    display "one `0'"
    display "two `0'"
end
forvalues i = 1/3 {
    pshow `i'
}
program drop pshow
program define pshow
    display "three `0'"
    display "`0' four"
end
forvalues i = 1/3 {
    pshow `i'
}
* the trace shows every pass's lines and their expansions
set trace on
local s 0
forvalues i = 1/3 {
    local s = `s' + `i'
    display "s=`s'"
}
set traceexpand off
forvalues i = 1/3 {
    local s = `s' + `i'
}
set traceexpand on
set trace off
display "s=`s'"
