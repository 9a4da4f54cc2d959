* An unrecognized command word that is a built-in's name without its underscore says which
* built-in to type; the code stays r(199).
set obs 3
generate mpg = _n
generate wt = _n^2
regress mpg wt
probit mpg wt
nosuchcommand mpg
capture regress mpg wt
display _rc
