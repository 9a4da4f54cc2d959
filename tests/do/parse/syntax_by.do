* syntax under by: a recall program's group is its sample, so an in range is refused
clear
input cyl mpg
4 20
4 22
6 18
6 17
8 14
end
program define rec4, byable(recall)
  syntax varname [in]
  marksample touse
  count if `touse'
end
* the old parse form reads the same way
program define recp, byable(recall)
  local varlist "req ex"
  local in "opt"
  parse "`*'"
  count `in'
end
* a program it calls does not run under by: its range is its own
program define inner
  syntax [in]
  display "inner: `in'"
end
program define outer, byable(recall)
  inner in 1/2
end
program define once, byable(onecall)
  syntax varname [in]
  display "once: `in' by `_byvars'"
end
sort cyl
capture noisily by cyl: rec4 mpg in 1/3
display _rc
capture noisily by cyl, rc0: rec4 mpg in 1/3
capture noisily by cyl: recp mpg in 1/3
display _rc
rec4 mpg in 1/3
recp mpg in 2/3
by cyl: rec4 mpg
by cyl: outer
by cyl: once mpg in 1/3
