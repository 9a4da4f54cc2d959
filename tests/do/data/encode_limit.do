* encode of more distinct strings than a value label holds (65,536) says the limit and how to
* number them without a label, and makes nothing; up to the limit it encodes
set memory 20m
set obs 65537
generate str6 s = string(_n)
encode s, generate(n)
label define l 1 "x" 2 "y"
encode s in 1/65535, generate(n) label(l)
label list l
capture confirm new variable n
assert _rc == 0
encode s in 2/65537, generate(n)
summarize n
