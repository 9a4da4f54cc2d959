* The dataset's file name (S_FN, c(filename)) is one value: replaced by each use, save and
* restore, and gone once data come from elsewhere, so that save, replace never writes over
* an older file.
file open f using cars.csv, write replace
file write f "mpg,wt" _n "21,2.62" _n "22.8,2.32" _n
file close f
set obs 5
generate a = _n
save a, replace

* After a save, a preserve and restore in a program, and a save of another file in one.
program keepdata
    preserve
    drop in 1
    restore
end
program saveother
    save other, replace
end
foreach step in "save a, replace" "keepdata" "saveother" {
    use a, clear
    `step'
    insheet using cars.csv, clear
    assert "`c(filename)'" == "" & "$S_FN" == "" & "$S_FNDATE" == ""
    capture save, replace
    assert _rc == 100
}
use a, clear
assert _N == 5

* Many saves leave one S_FN: dropping it leaves none behind.
forvalues i = 1/20 {
    save a, replace
}
macro drop S_FN S_FNDATE
assert "$S_FN" == "" & "$S_FNDATE" == ""
use a, clear
save a, replace
clear
assert "`c(filename)'" == ""

* restore gives back the name the data had when preserved, in place of the current one.
use a, clear
preserve
save other, replace
assert "$S_FN" == "other.dta"
restore
assert "$S_FN" == "a.dta"
macro drop S_FN
assert "$S_FN" == ""

* set level keeps one S_level.
set level 90
set level 95
macro drop S_level
assert "$S_level" == ""
assert c(level) == 95
