* A loop in a do-file behind capture, noisily or quietly: the prefix covers the whole loop. A
* failed set-up runs no body line, an error ends the loop with its code (in _rc under capture),
* and the line after the closing brace runs as usual. Each case is a loop (its lines separated
* by ";"), the trace its passes leave in $t, and its code.
local c1 `"forvalues i = 1(0)3 {;global t \$t b;}"'
local c2 `"foreach x of varlist nosuch {;global t \$t b;}"'
local c3 `"while nosuch > 0 {;global t \$t b;}"'
local c4 `"forvalues i = 1/3 {;global n = \$n + 1;global t \$t \$n;if \$n == 1 error 459;}"'
local c5 `"forvalues i = 1/3 {;global n = \$n + 1;global t \$t \$n;if \$n == 2 error 459;}"'
local c6 `"foreach x in a b c {;global n = \$n + 1;global t \$t \$n;if \$n == 3 error 7;}"'
local c7 `"while \$n < 3 {;global n = \$n + 1;global t \$t \$n;if \$n == 2 error 9;}"'
local c8 `"forvalues i = 1/2 {;foreach x in a b {;global n = \$n + 1;global t \$t \$n;if \$n == 3 error 3;};}"'
local c9 `"forvalues i = 1/4 {;global n = \$n + 1;if \$n == 2 continue;global t \$t \$n;}"'
local c10 `"forvalues i = 1/4 {;global n = \$n + 1;if \$n == 3 continue, break;global t \$t \$n;}"'
local trace `""" "" "" "1" "1 2" "1 2 3" "1 2" "1 2 3" "1 3 4" "1 2""'
local code 198 111 111 459 459 7 9 3 0 0

tempname f
forvalues k = 1/10 {
    gettoken want trace : trace
    gettoken rc code : code
    foreach p in "capture" "capture noisily" "quietly" "noisily" "cap qui" {
        file open `f' using case.do, write replace
        file write `f' `"`p' "'
        local rest `"`macval(c`k')'"'
        while `"`macval(rest)'"' != "" {
            gettoken line rest : rest, parse(";")
            * (a one-line if would expand the written line once more)
            if `"`macval(line)'"' != ";" {
                file write `f' `"`macval(line)'"' _n
            }
        }
        file write `f' "global rc = _rc" _n "global after yes" _n
        file close `f'
        global t
        global n 0
        global rc
        global after
        capture error 42
        capture do case.do
        if "`p'" == "quietly" | "`p'" == "noisily" {
            assert _rc == `rc'
            assert "$after" == cond(`rc' == 0, "yes", "")
        }
        else {
            assert _rc == 0 & $rc == `rc' & "$after" == "yes"
        }
        assert "$t" == "`want'"
    }
}

* The same inside a program, where the loop runs from the program's own lines.
program define inprog
    global t
    capture forvalues i = 1(0)3 {
        global t $t b
    }
    assert _rc == 198 & "$t" == ""
    capture while nosuch > 0 {
        global t $t b
    }
    assert _rc == 111 & "$t" == ""
    capture noisily foreach x in a b c {
        global t $t `x'
        if "`x'" == "b" error 459
    }
    assert _rc == 459 & "$t" == "a b"
    global after yes
end
global after
inprog
assert "$after" == "yes"
