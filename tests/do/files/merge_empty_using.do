* _merge against a using file with no observations: every master observation comes from the
* master only (code 1), keyed, one-to-one and with update; the using variables are added, missing
clear
input id w
3 1
end
keep if id > 5
sort id
save e2
clear
input id x
1 5
2 6
end
sort id
save m
foreach how in "id using e2" "using e2" "id using e2, update" "id using e2, update replace" "id using e2, nokeep" {
    use m, clear
    _merge `how'
    assert _merge == 1
    assert _N == 2 & w == . & x[1] == 5 & x[2] == 6
    count if _merge == 1
    assert r(N) == 2
}
* a master of no observations against an empty using file: nothing to code
use e2, clear
rename w x
save e3
use e2, clear
_merge id using e3
assert _N == 0
