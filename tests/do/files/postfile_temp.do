* A postfile whose handle is a temporary name keeps every post when its program or do-file
* ends, however it ends; discard and a second run of the program find nothing left open.
program sim
    args fail every
    tempname pf
    postfile `pf' int rep double(mean sd) using res9, replace `every'
    forvalues i = 1/1000 {
        post `pf' (`i') (`i'/2) (1)
        if `i' == `fail' error 459
    }
    postclose `pf'
end
capture sim 500
assert _rc == 459
use res9, clear
assert _N == 500 & rep[500] == 500 & mean[500] == 250
* Run again: the temporary handle of the failed run is not left open.
sim 0
use res9, clear
assert _N == 1000

program noclose
    args n every
    tempname h
    postfile `h' x using r, replace `every'
    forvalues i = 1/`n' {
        post `h' (`i')
    }
end
foreach c in "100" "25 every(10)" "7 every(1)" {
    noclose `c'
    use r, clear
    local n : word 1 of `c'
    assert _N == `n' & x[_N] == `n'
    postutil dir
}

* A do-file of its own: its temporary handle closes with it.
file open f using inner.do, write replace
file write f "tempname t" _n "postfile \`t' y using rd, replace" _n "post \`t' (1)" _n "post \`t' (2)" _n
file close f
run inner
use rd, clear
assert _N == 2

* discard writes what open handles hold before it drops them.
postfile keep x using rk, replace
post keep (1)
post keep (2)
discard
capture post keep (3)
assert _rc == 111
use rk, clear
assert _N == 2
