* sort: keys, missing values, strings, stable, in ranges, index, errors
set obs 6
generate x = 3 in 1
replace x = . in 2
replace x = 1 in 3
replace x = .a in 4
replace x = 2 in 5
replace x = 1 in 6
generate id = _n
generate str1 s = "b" in 1
replace s = "B" in 2
replace s = "a" in 3
sort x
display x[1] " " x[2] " " x[3] " " x[4] " " x[5] " " x[6]
sort x, stable
display id[1] " " id[2]
sort s id
display "[" s[1] "] [" s[2] "] [" s[3] "] [" s[4] "] [" s[5] "] [" s[6] "]"
sort id in 4/6
display id[4] " " id[5] " " id[6]
sort id, index(nosuch)
sort id, stable index(id)
sort id in 1/2, index(id)
sort x if x < 3
sort
sort x, stab
sort x, bogus
sortmapj
set sortseed 1001
