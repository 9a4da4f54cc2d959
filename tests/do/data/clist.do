* clist: the line form with its header, and the block form of name-value pairs
set obs 3
generate x = _n
generate str5 s = "ab"
replace s = "hello" in 2
generate str15 t = "fourteen chars!"
generate double y = x/3
clist
clist x s, noobs noheader
clist x y, doublespace
* a string longer than its format shifts the columns to its right
format s %3s
clist s x
* the block form: a string cut after 12 characters moves the next name 2 to the left
clist t x y, display
* one element per line at line size 40, with the observation header turned off
set linesize 40
clist x y in 1, noheader
* too narrow for the line form: the block form is chosen
clist
capture noisily clist, bogus
display _rc
