* A by-able program under by that exits with 2000 or 2001 ends cleanly (an empty group is
* routine); other codes, and the same codes outside by, still fail.
program define once, byable(onecall)
  global reached 0
  exit `1'
  global reached 1
end
program define again, byable(recall)
  capture exit `1'
  global after = _rc
end
program define plain
  exit `1'
end
clear
set obs 4
generate g = cond(_n <= 2, 1, 2)
sort g
foreach c in 2000 2001 {
  by g: once `c'
  assert $reached == 0
  global after none
  by g: again `c'
  assert "$after" == "none"
  capture plain `c'
  assert _rc == `c'
  capture once `c'
  assert _rc == `c'
}
capture by g: once 459
assert _rc == 459
global after none
by g: again 459
assert $after == 459
