* insheet takes a delimiter of one byte, as outsheet does: a two-byte character is refused
* alike rather than cut to its first byte (which would split every cell in the middle of it).
file open f using d.txt, write text replace
file write f "a¦b" _n "1¦2" _n
file close f
capture insheet using d.txt, delimiter("¦") clear
assert _rc == 198
clear
set obs 1
generate x = 1
capture outsheet using o.txt, delimiter("¦") replace
assert _rc == 198
* a one-byte delimiter still works
file open f using s.txt, write text replace
file write f "a;b" _n "1;2" _n
file close f
insheet using s.txt, delimiter(";") clear
assert a == 1 & b == 2
