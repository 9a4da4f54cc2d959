* infile in free format, infix and dictionaries, insheet, of the files in textdata/
local d : env NEXUM_TESTDIR
quietly cd "`d'/textdata"
infile x y using d1, clear
list, noobs clean
infile x y using d2, clear
list, noobs clean
infile x y z using d3, clear
list, noobs clean
infile x y using d3, byvariable(3) clear
list, noobs clean
infile x y using b1, byvariable(3) clear
list, noobs clean
infile x _skip y using a if x != 2, clear
list, noobs clean
infile x str5 s y using a, clear
list, noobs clean
infile x str5 s y using a in 3/4, clear
list, noobs clean
infile str5 s using quote, clear
list, noobs clean
infile x s:yn y using a, automatic clear
label list yn
infile x y using a, clear
infile x y using a
infile _skip using a, clear
infile x y using nosuch, clear
infile x using empty, clear
describe, short
infile str244 s using long, clear
assert length(s[1]) == 244 & s[2] == "b"
describe, short
* dictionaries
infile using fd, clear
assert v == float(123.45)
infix str name 1-5 double x 6 using fx, clear
describe
list, noobs clean
infix a b 1-5 using fx, clear
infix 2 lines 1: str n 1-2 2: x 6 using fx, clear
list, noobs clean
infile using two, using(fx) clear
list, noobs clean
infile using rec, clear
list, noobs clean
infix 2 lines 1: x 1-2 2: y 1-2 using six in 2/3, clear
list, noobs clean
infile using lines, clear
list, noobs clean
infile using bad, clear
infile using fmt, clear
infile using miss, clear
describe, short
* insheet
insheet using s.csv, clear
describe
list, noobs clean
insheet using s.csv, tab comma clear
insheet using s.csv, comma delimiter(";") clear
insheet using s.csv, nonames case clear
insheet a b c using s.csv, names clear
list, noobs clean
insheet a b using s.csv, clear
insheet using u.txt, clear
insheet using q.csv, clear
describe
list, noobs clean
insheet using dup.csv, clear
describe
