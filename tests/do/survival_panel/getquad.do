* _GetQuad: the two-point rule, quad(0), the bounds of quad()
* and the required variables
set obs 5
generate double a = .
generate double w = .
_GetQuad, quad(2) avar(a) wvar(w)
list a w
display %12.8f a[1] " " %12.8f a[2] " " %12.8f w[1] " " %12.8f w[2]
_GetQuad, quad(0) avar(a) wvar(w)
display _rc
replace a = 9
_GetQuad, quad(0) avar(a) wvar(w)
summarize a
set obs 200
capture noisily _GetQuad, quad(196) avar(a) wvar(w)
display _rc
capture noisily _GetQuad, quad(201) avar(a) wvar(w)
display _rc
capture noisily _GetQuad, quad(3)
display _rc
capture noisily _GetQuad, quad(3) avar(a)
display _rc
capture noisily _GetQuad, quad(3) avar(a w) wvar(w)
display _rc
capture noisily _GetQuad, quad(3) avar(a) wvar(w) bogus
display _rc
* the default is 12 points
replace a = .
_GetQuad, avar(a) wvar(w)
count if !missing(a)
