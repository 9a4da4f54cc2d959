* Each error command compiles its code afresh: hundreds of distinct codes given one line
* after another do not fill the expression compiler's literal pools.
file open f using many.do, write replace
forvalues i = 1/400 {
  file write f "capture error `i'" _n
}
file close f
quietly do many.do
capture error 301
assert _rc == 301
