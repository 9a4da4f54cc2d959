* oneway and tabulate with summarize(): tables of means, the analysis of variance, comparisons
input y g
1 1
3 1
5 2
7 2
end
oneway y g
return list
display _result(1) " " _result(2) " " _result(6) " " _result(10) " " _result(11)
oneway y g, tabulate
oneway y g if g == 1
return list
oneway y g, noanova sidak
tabulate g, summarize(y) means
tabulate g, summarize(y) nomeans
oneway y g, obs
* a group of one observation and a group with equal values
set obs 7
replace g = 3 in 5
replace y = 4 in 5
replace g = 4 in 6/7
replace y = 2 in 6/7
oneway y g, tabulate
oneway y g, bonferroni nolabel
* two categorical variables: a cell that never occurs
generate h = mod(_n, 2)
tabulate g h, summarize(y)
tabulate g h, summarize(y) means obs
capture noisily tabulate g h, summarize(y) anova
* string categories and value labels
generate str10 s = "a long one" if g == 1
replace s = "b" if g != 1
tabulate s, summarize(y)
_label define gl 1 "one" 2 "two" 3 "three" 4 "four"
_label values g gl
oneway y g, tabulate
tabulate g [fw=g], summarize(y)
capture noisily oneway y g [fw=y/2]
tabulate g [aw=g], summarize(y)
capture noisily tabulate g, summarize(nosuch)
drop if _n > 0
oneway y g
* values that share a constant part of 1e12: the deviations keep their digits
clear
input double y g h w
1000000000000.2 1 0 1
1000000000000.5 2 0 1
1000000000000.9 3 0 1
1000000000000.3 4 0 1
1000000000000.4 1 1 2
1000000000000.6 2 1 2
1000000000000.7 3 1 2
1000000000000.1 4 1 2
1000000000000.3 1 0 3
1000000000000.4 2 0 3
1000000000000.8 3 0 3
1000000000000.4 4 0 3
1000000000000.5 1 1 1
1000000000000.7 2 1 1
1000000000000.8 3 1 1
1000000000000.2 4 1 1
1000000000000.1 1 0 2
1000000000000.5 2 0 2
1000000000001.1 3 0 2
1000000000000.3 2 1 3
1000000000000.6 3 1 3
1000000000000.6 2 0 1
end
oneway y g, tabulate bonferroni
tabulate g h, summarize(y)
oneway y g [fw=w], tabulate
