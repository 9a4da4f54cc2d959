* generate and replace: counts, promotion, type mismatch, options
set obs 10
generate x = 1 in 3/5
generate y = . in 1
generate byte b = _n
generate byte c = 200
replace b = 1000 in 1
display b[1]
capture generate double y2 = "a"
display _rc
generate str s = "abc"
generate s2 = "abcdef"
generate str3 s3 = "abcdef"
display s2[1] " " s3[1]
replace b = 2.5 in 2, nopromote
display b[2]
replace c = 5 in 1/3
replace c = 5 in 1/3
replace s = "abcdefgh" in 4
display s[4]
replace b = 5 in 2, foo
replace b = 5 in 3/2
replace b = 5 in 0/3
generate z = 1, bogus
generate a b = 1
replace x = x + 1 if x < .
