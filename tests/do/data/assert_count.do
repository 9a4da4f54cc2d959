* count and assert: counts, contradictions, null assertions, constant expressions
set obs 74
generate x = _n
count
count if x > 70
display r(N)
assert x > 0
assert x > 1
capture assert x > 1
display _rc
assert x > 1, rc0
display _rc
assert x > 1 in 1
assert x != 5 & x != 9
assert 1 == 0
assert 1 == 1
assert x > 100 if 0
assert x > 100 if 0, null
display _rc
assert x < . in 3/2
quietly assert x > 1
* random numbers and _n are tested in every observation
assert runiform() < 2
capture assert runiform() < 0.5
display _rc
assert _n == x
assert group(2) == 1
assert _n == 1
assert x, bogus
count, foo
count in 5/9
