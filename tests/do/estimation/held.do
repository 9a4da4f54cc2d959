* held r() results and held estimates without results
set obs 2
count
_return hold h
return list
capture noisily _return hold h
count if _n == 1
_return restore h, hold
return list
_return dir
_return restore h
capture noisily _return restore h
forvalues i = 1/10 {
  _return hold s`i'
}
capture noisily _return hold s11
_return drop s3
_return hold s11
capture noisily _return drop s3
capture noisily _return drop s1 s2
_return drop _all
_return dir
capture noisily _return frob
* temporary holds go with the program that made them
program define tmpr
  tempname t
  count
  _return hold `t'
  _return hold kept
end
tmpr
_return dir
_return drop kept
* held estimates need results unless nullok
ereturn clear
capture noisily _estimates hold e1
_estimates hold e1, nullok
_estimates hold e2, nullok estimates
_estimates dir
display "`r(names)' | `r(varnames)'"
_estimates dir, estimates
_estimates unhold e1
ereturn list
capture noisily _estimates unhold e1
_estimates clear
_estimates dir
* each level drops its own temporary holds, not its caller's
program define inner
  tempname i
  count
  _return hold `i'
  _estimates hold `i', nullok
  _return dir
  _estimates dir
end
program define outer
  tempname o
  count
  _return hold `o'
  _estimates hold `o', nullok
  inner
  _return dir
  _estimates dir
end
outer
_return dir
_estimates dir
