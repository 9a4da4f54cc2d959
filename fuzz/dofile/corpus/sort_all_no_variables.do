clear
set obs 100
sort _all
