* Every road a number comes in by keeps to one rule: a number within the storable doubles
* (about +-8.988e307) is kept, one beyond them (up to the largest double and past it) is ".", as
* is an infinity, and no road stores a bit pattern that is neither a number nor one of the 27
* missing values. Each row of vals.txt is the text and the value it must give.
file open f using vals.txt, write text replace
file open g using fixed.raw, write text replace
foreach r in "8.988e307 8.988e307" "-8.988e307 -8.988e307" "8.98846567431157e307 8.98846567431157e307" "8.9885e307 ." "-8.9885e307 ." "9e307 ." "1e308 ." "-1e308 ." "1.797e308 ." "-1.797e308 ." "1.7976931348623157e308 ." "-1.7976931348623157e308 ." "1e309 ." "-1e309 ." "5 5" ".a .a" {
    file write f "`r'" _n
    gettoken a b : r
    local b = trim("`b'")
    local a : display %28s "`a'"
    local b : display %28s "`b'"
    file write g "`a'`b'" _n
}
file close f
file close g
program define checkvals
    args how
    capture noisily {
        assert _N == 16
        assert v == w
        assert (v == .) == missing(v) if w == .
        assert v == .a in 16
        quietly summarize v
        assert r(N) == 4 & r(min) == -8.988e307 & r(max) == 8.98846567431157e307
        count if missing(v)
        assert r(N) == 12
    }
    if _rc {
        display as error "`how'"
        list
        exit 9
    }
end
program define keepsaved
    * what a reader of the saved file meets is a number or a missing value
    args how
    quietly save vals_saved, replace
    use vals_saved, clear
    checkvals "`how' (saved)"
end

infile double v double w using vals.txt, clear
checkvals infile
keepsaved infile
insheet v w using vals.txt, delimiter(" ") nonames double clear
checkvals insheet
keepsaved insheet
* fixed columns, with infix and with a dictionary
infix double v 1-28 double w 29-56 using fixed.raw, clear
checkvals infix
file open f using vals.dct, write text replace
file write f "infix dictionary using fixed.raw {" _n "double v 1-28" _n "double w 29-56" _n "}" _n
file close f
infix using vals.dct, clear
checkvals "infix dictionary"
* typed lines
clear
input double v double w
8.988e307 8.988e307
-8.988e307 -8.988e307
8.98846567431157e307 8.98846567431157e307
8.9885e307 .
-8.9885e307 .
9e307 .
1e308 .
-1e308 .
1.797e308 .
-1.797e308 .
1.7976931348623157e308 .
-1.7976931348623157e308 .
1e309 .
-1e309 .
5 5
.a .a
end
checkvals input
keepsaved input
* real() of the texts
infile str28 t double w using vals.txt, clear
generate double v = real(t)
checkvals real()
* a dataset file in XML whose numbers were edited to those texts
infile str28 t double w using vals.txt, clear
generate double v = 1000 + _n
xmlsave x_dta, replace
local z = substr("0000000000000000000000000", 1, 25)
copy x_dta.xml y_dta.xml, replace
forvalues i = 1/16 {
    filefilter y_dta.xml z_dta.xml, from(`=1000 + `i''.`z') to(`=t[`i']') replace
    copy z_dta.xml y_dta.xml, replace
}
xmluse y_dta, clear
checkvals xmluse
* Lumo's stores into the data, of a whole matrix and of one value
infile str28 t double w using vals.txt, clear
generate double v = 0
lumo: r = .; _strtoreal(nx_sdata(., "t"), r); nx_store(., "v", r)
checkvals "Lumo nx_store"
replace v = 0
lumo: for (i = 1; i <= 16; i++) _nx_store(i, 3, r[i])
checkvals "Lumo _nx_store"
keepsaved Lumo
