* tabulate of one variable: the table, its options, results and failures
set obs 3
generate x = 1
replace x = 2 in 3
tabulate x
return list
display _result(1) " " _result(2)
tabulate x, plot
tabulate x, nofreq
tabulate x [aw=x]
tabulate x [fw=2]
tabulate x [iw=0.5]
generate byte d = x == 2
tabulate x, subpop(d)
tabulate x if x > 5
return list
_label define xl 1 "one" 2 "two, a long value label"
_label values x xl
_label variable x "a variable label that is longer than the stub of the table"
tabulate x
tabulate x, nolabel
tabulate x, generate(ind) cgen(row)
list
describe ind1 ind2 row
capture noisily tabulate x, generate(ind)
capture noisily tabulate x, matrow(9bad)
generate str5 s = "b"
replace s = "a" in 1
replace s = "" in 2
tabulate s
tabulate s, missing sort
capture noisily tabulate s, matrow(m)
replace x = . in 2
tabulate x, missing nolabel
set obs 6
replace x = 3 in 4/6
tabulate x, sort nolabel
sort d
capture noisily by d: tabulate x, generate(z)
by d: tabulate x, nolabel
capture noisily tabulate
capture noisily oneway x
capture noisily tabulate x d s
capture noisily tabulate x [aw=-1]
capture noisily tabulate x [fw=0.5]
drop _all
set obs 3001
generate v = _n
capture noisily tabulate v
return list
quietly tabulate v in 2/3001
return list
