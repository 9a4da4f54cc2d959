* error 2000 or 2001 in a by-able program under by: a note of the
* group, the program ends, the loop goes on; elsewhere error fails.
program define again, byable(recall)
  syntax [if]
  marksample touse
  quietly count if `touse'
  if r(N) < 2 error 2000 + r(N)
  display "group of " r(N)
end
program define once, byable(onecall)
  error `1'
  display "not reached"
end
program define plain
  error `1'
  display "not reached"
end
clear
set obs 5
generate g = cond(_n <= 2, 1, 2)
generate x = _n
sort g
by g: again
by g: again if x != 2
by g: again if x > 4
quietly by g: again if x > 4
by g: once 2000
by g: once 2001
quietly by g: once 2000
capture noisily by g: once 459
display _rc
capture noisily plain 2000
display _rc
capture noisily once 2001
display _rc
error 2000
error 2001
error 458
