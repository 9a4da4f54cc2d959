* A column or variable named by a reserved word (long, in, _n, str5) loads under the fallback
* name of its place, the word its label; the rest of the file loads as it is.
* fdause: an XPORT file whose variables are LONG, IN, X, _N and BYTE (labelled)
clear
set obs 2
generate zqxv = _n
generate str3 zq = "a" + string(_n)
generate x = 10 * _n
label variable x "the x"
generate zz = 7
generate zqyv = 5
label variable zqyv "the byte"
fdasave xp, replace
filefilter xp.xpt a.xpt, from(ZQXV) to(LONG) replace
filefilter a.xpt b.xpt, from(ZQYV) to(BYTE) replace
filefilter b.xpt c.xpt, from(ZQ) to(IN) replace
filefilter c.xpt r.xpt, from(ZZ) to(_N) replace
fdause r, clear
quietly describe, varlist
assert "`r(varlist)'" == "v1 v2 x v4 v5" & _N == 2
assert "`: variable label v1'" == "long" & "`: variable label v2'" == "in"
assert "`: variable label x'" == "the x" & "`: variable label v4'" == "_n"
assert "`: variable label v5'" == "the byte"
assert v1 == _n & v2 == "a" + string(_n) & x == 10 * _n & v4 == 7 & v5 == 5
* xmluse of a spreadsheet whose header row holds long, in, _n and str5
clear
set obs 2
generate zqxv = _n
generate str3 zq = "b" + string(_n)
generate zz = 3
generate q5 = 4
generate ok = 5
xmlsave s, doctype(excel) replace
filefilter s.xml a.xml, from(zqxv) to(long) replace
filefilter a.xml b.xml, from(zq) to(in) replace
filefilter b.xml c.xml, from(zz) to(_n) replace
filefilter c.xml r.xml, from(q5) to(str5) replace
xmluse r, clear firstrow
quietly describe, varlist
assert "`r(varlist)'" == "var1 var2 var3 var4 ok" & _N == 2
assert "`: variable label var1'" == "long" & "`: variable label var2'" == "in"
assert "`: variable label var3'" == "_n" & "`: variable label var4'" == "str5"
assert "`: variable label ok'" == ""
assert var1 == _n & var2 == "b" + string(_n) & var3 == 3 & var4 == 4 & ok == 5
