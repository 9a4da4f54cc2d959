clear
set obs 3
gen x = _n
list /* open comment
display "never"
