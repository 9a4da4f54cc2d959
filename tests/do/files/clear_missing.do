* Loaders given clear look for their file before the data go: a mistyped name
* keeps the data in memory, as with use.
set obs 3
generate x = _n
foreach cmd in "insheet using nosuch.csv, clear" "insheet x using nosuch, clear" "infile x using nosuch, clear" "infile using nosuch, clear" "infix x 1-2 using nosuch.raw, clear" "infix using nosuch, clear" "use nosuch, clear" {
    capture noisily `cmd'
    display _rc " " _N " " x[3]
}
* Found, the file replaces the data.
outsheet x using have.csv, comma
replace x = 10*x
insheet using have.csv, clear
list
