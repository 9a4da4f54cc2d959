* xmlsave and xmluse keep the labels of the extended missing values, and a document declares
* the encoding of the text it holds, so that other XML readers take it.
program define readable
    args file encoding text
    local dir : environment NEXUM_TESTDIR
    ! xmllint --noout `file' > check.txt 2>&1 && python3 "`dir'/xmltext.py" `file' `encoding' "`text'" > check.txt 2>&1
    file open f using check.txt, read text
    file read f line
    file close f
    assert `"`line'"' == "ok"
end
* the table's codes of .a to .z come back as .a to .z, beside the largest integer a label takes
clear
label define ql 1 "yes" .a "refused" .b "don't know" .z "not asked" 2147483620 "top"
set obs 5
generate q = cond(_n == 1, 1, cond(_n == 2, .a, cond(_n == 3, .b, cond(_n == 4, .z, 2147483620))))
label values q ql
xmlsave ql, replace
xmluse ql, clear
quietly label list ql
assert r(k) == 5 & r(hasemiss) == 1 & r(min) == 1 & r(max) == 2147483620
assert "`: label ql 1'" == "yes" & "`: label ql .a'" == "refused" & "`: label ql .b'" == "don't know"
assert "`: label ql .z'" == "not asked" & "`: label ql 2147483620'" == "top"
assert q[2] == .a & q[3] == .b & q[4] == .z & "`: value label q'" == "ql"
readable ql.xml US-ASCII yes
* UTF-8 text is declared so; other bytes are those of set charset
clear
set obs 2
generate str8 s = "caf" + char(195) + char(169)
xmlsave u8, replace
readable u8.xml UTF-8 "caf\u00e9"
xmlsave u8x, replace doctype(excel)
readable u8x.xml UTF-8 "caf\u00e9"
replace s = "caf" + char(233)
set charset latin1
xmlsave l1, replace
readable l1.xml ISO-8859-1 "caf\u00e9"
replace s = "caf" + char(142)
set charset mac
xmlsave mr, replace
readable mr.xml macintosh "caf\u00e9"
* a label, not only the data, decides
clear
set obs 1
generate x = 1
label variable x "Gr`=char(195)'`=char(182)'sse"
xmlsave lab, replace
readable lab.xml UTF-8 "Gr\u00f6sse"
xmluse mr, clear
assert s == "caf" + char(142)
* doubles far from 1 come back bit for bit, also those whose 25 decimals make a text longer
* than a string value (1e300 takes 327 characters), in both document types; a spreadsheet
* keeps six decimals, so it is given only the large ones
local dvals 2^60+2^8 123456789012345678 1e300 -8.9e307 0.1 4.9e-324 .a
foreach t in dta excel {
    clear
    set obs `=cond("`t'" == "dta", 7, 4)'
    generate double d = .
    forvalues i = 1/`=_N' {
        replace d = `: word `i' of `dvals'' in `i'
    }
    generate long l = cond(_n == 1, 2147483620, -2147483647)
    generate float f = cond(_n == 1, 1.7e38, -1.7e38)
    xmlsave big_`t', replace doctype(`t')
    xmluse big_`t', clear `=cond("`t'" == "excel", "firstrow", "")'
    forvalues i = 1/`=_N' {
        assert d[`i'] == `: word `i' of `dvals''
    }
    assert l == cond(_n == 1, 2147483620, -2147483647) & f == float(cond(_n == 1, 1.7e38, -1.7e38))
}
