* a number too large for a double (1e309, -1e309) that a reader meets in a file or typed lines
* is the missing value, as in an expression, never an infinity that missing() takes for a number
* and summarize counts
program define overflowed
    assert x[1] == . & x[2] == . & missing(x[1]) & missing(x[2]) & x[3] == 5
    quietly summarize x
    assert r(N) == 1 & r(min) == 5
end
file open f using big.csv, write text replace
file write f "x" _n "1e309" _n "-1e309" _n "5" _n
file close f
insheet using big.csv, clear double
overflowed
infile double x using big.csv in 2/4, clear
overflowed
file open f using big.raw, write text replace
file write f "   1e309" _n "  -1e309" _n "       5" _n
file close f
infix double x 1-8 using big.raw, clear
overflowed
clear
input double x
1e309
-1e309
5
end
overflowed
* a dataset file in XML and a spreadsheet with the numbers edited in
foreach t in dta excel {
    clear
    set obs 3
    generate double x = cond(_n == 1, 123, cond(_n == 2, 456, 5))
    xmlsave x_`t', replace doctype(`t')
    local z = substr("0000000000000000000000000", 1, cond("`t'" == "dta", 25, 6))
    filefilter x_`t'.xml y_`t'.xml, from(123.`z') to(1e309) replace
    filefilter y_`t'.xml x_`t'.xml, from(456.`z') to(-1e309) replace
    xmluse x_`t', clear `=cond("`t'" == "excel", "firstrow", "")'
    overflowed
}
