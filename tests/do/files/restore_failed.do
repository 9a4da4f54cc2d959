* A program's automatic restore that fails for want of memory is an error of the program, and
* the data it preserved are not lost: its caller's restore brings them back, a caller's own
* snapshot stays beneath and is restored at the caller's end.
set memory 10m
set obs 20000
forvalues i = 1/20 {
    generate double x`i' = _n
}
program inner
    preserve
    drop in 1/10
    drop _all
    set memory 1m
end
capture inner
assert _rc == 901
assert _N == 0
set memory 10m
restore
assert _N == 20000

program outer
    preserve
    drop in 1/5
    capture inner
    assert _rc == 901 & _N == 0
    set memory 10m
    restore
    assert _N == 19995
    drop in 1/5
end
outer
assert _N == 20000

* Without a restore of its own the caller's end restores the caller's snapshot.
program outer2
    preserve
    drop in 1/5
    capture inner
    assert _rc == 901
    set memory 10m
end
outer2
assert _N == 20000
capture restore
assert _rc == 622

* Failing at the caller's end as well: the code goes up, the user's data wait for restore.
program outer3
    preserve
    drop in 1/5
    inner
end
capture outer3
assert _rc == 901 & _N == 0
set memory 10m
restore
assert _N == 20000
capture restore
assert _rc == 622

* A do-file's automatic restore that fails is the do-file's error too.
file open f using inner_do.do, write replace
file write f "preserve" _n "drop _all" _n "set memory 1m" _n
file close f
capture do inner_do.do
assert _rc == 901 & _N == 0
set memory 10m
restore
assert _N == 20000
