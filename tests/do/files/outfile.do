* outfile: the layouts, justification, labels, runtogether, and reading back what it wrote
set obs 3
gen str3 s = "abc"
format s %9s
gen x = _n * 1.5
replace x = . in 2
replace x = .b in 3
label define lx 3 "three"
gen byte k = _n
label values k lx
label variable k "the k"
outfile s using o1, noquote rjs
type o1.raw
outfile using o1
outfile s using o1, noquote replace
type o1.raw
outfile s using o1, noquote fjs replace
type o1.raw
outfile s x using o2, runtogether
outfile using o3
type o3.raw
outfile using o3, nolabel replace
type o3.raw
outfile using o4, comma
type o4.raw
outfile s x using o4, comma missing replace
type o4.raw
outfile using o5, missing
outfile using o5, comma dictionary
outfile using o5, rjs fjs
outfile using o5, wide
type o5.raw
outfile using o6, dictionary
type o6.dct
preserve
infile using o6, clear
list, noobs clean
restore
gen str2 a = "ab"
gen str1 b = "c"
outfile a b using o7, runtogether
type o7.raw
drop a b
forvalues i = 1/10 {
    gen v`i' = `i' * 1000000
    format v`i' %9.0g
}
outfile v* using o8 in 1
type o8.raw
outfile v* using o9 in 1, dictionary
type o9.dct
