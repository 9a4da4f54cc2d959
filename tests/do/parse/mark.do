* marker variables: mark, markout, marksample and markin
set obs 8
generate x = _n
generate w = _n - 1
generate f = 1.5
generate str3 s = "a"
replace s = "" in 2
replace x = . in 3
mark m1
mark m2 [aw=w]
mark m3 [aw=w], zeroweight
mark m4 if x>2 in 2/7
* a failed mark leaves no variable behind
capture noisily mark m5 [fw=f]
display _rc
capture noisily mark m5 [fw=-w]
display _rc
capture noisily mark m5 [iw=-w]
display c(k)
list x w m1 m2 m3 m4 m5
* markout always works on the whole dataset
markout m4 x
markout m1 x
markout m2 s
markout m3 s, strok
list x s m1 m2 m3 m4
capture noisily markout x w
capture noisily markout L.m1 x
capture noisily markout
* marksample builds its mark line from the caller's syntax locals
local 0 x [fw=w] if w>1 in 1/6
syntax varlist [fw] [if] [in]
marksample touse
list x w `touse'
marksample t2, novarlist zeroweight
list x w `t2'
capture noisily marksample 1bad
* markin: the smallest in range that covers the selection
markin if x>3 & x<7
display "`in'"
markin if x==4 | x==6, name(r)
display "`r'"
markin if w>100
display "`in'"
markin if x>5 in 1/6
display "`in'"
markin if sum(_n==2)==1 & _n>=3
display "`in'"
capture noisily markin, name(a-b)
capture noisily markin, name(abcdefghijabcdefghijabcdefghijabc)
