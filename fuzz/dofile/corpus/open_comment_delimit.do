#delimit ;
clear;
set obs 3;
gen x = _n;
list
in 1 /* open; comment
display "never";
