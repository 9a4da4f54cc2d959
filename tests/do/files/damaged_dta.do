* Damaged dataset files (damaged/, made by damaged_dta.py): a display format no command would
* set is replaced by the type's default with a note, a name that is none is refused as any
* damaged file; whatever was read lists, clists and describes normally, by every reader.
local dir : environment NEXUM_TESTDIR
local d "`dir'/damaged"
program define shows_all
    list
    list, display
    clist
    describe
    describe, detail
    summarize
end
foreach rel in 114 113 110 108 105 104 102 {
    foreach w in 100 245 553 600 2000 {
        use "`d'/fmt_`rel'_`w'", clear
        shows_all
        foreach v in g f e s d {
            local f : format `v'
            capture format `v' `f'
            assert _rc == 0
        }
        if `w' > 244 assert "`: format s'" == "%9s"
        quietly describe using "`d'/fmt_`rel'_`w'"
        clear
        set obs 1
        generate g = 0
        append using "`d'/fmt_`rel'_`w'"
        shows_all
        assert _N == 4
        generate id = _n
        keep id
        _merge using "`d'/fmt_`rel'_`w'"
        shows_all
    }
}
* widths at most 244 stay as they are
use "`d'/fmt_114_100", clear
assert "`: format g'" == "%100.0g" & "`: format f'" == "%100.2f" & "`: format e'" == "%100.2e"
assert "`: format s'" == "%100s" & "`: format d'" == "%tdDAYNAME_Month_"
use "`d'/fmt_114_600", clear
assert "`: format g'" == "%10.0g" & "`: format f'" == "%10.0g" & "`: format e'" == "%10.0g"
assert "`: format s'" == "%9s" & "`: format d'" == "%10.0g"
* the note names the variable, the file's format and the one it gets
log using note.txt, text replace
use "`d'/fmt_114_600", clear
log close
file open fh using note.txt, read text
local found 0
file read fh line
while r(eof) == 0 {
    if `"`line'"' == "(note: display format %600.0g of g invalid; set to %10.0g)" local ++found
    if `"`line'"' == "(note: display format %600s of s invalid; set to %9s)" local ++found
    file read fh line
}
file close fh
assert `found' == 2
* names (a blank, a tab, a trailing blank), value-label names, sort keys, characteristics,
* value-label tables and sample markers ((e) not a byte, or twice) that no command would make:
* the file is damaged (610) for use, describe using, append and _merge alike
local names name_digit name_blank name_tab name_trail name_twice name_empty name_vallab name_sort
foreach f in `names' name_char name_vltable vl_order marker_double marker_twice {
    clear
    set obs 2
    generate keep = _n
    capture use "`d'/`f'", clear
    assert _rc == 610
    assert _N == 2 & keep[2] == 2
    capture describe using "`d'/`f'"
    * describe using reads no value labels
    assert _rc == cond(inlist("`f'", "name_vltable", "vl_order"), 0, 610)
    capture append using "`d'/`f'"
    assert _rc == 610
    capture _merge using "`d'/`f'"
    assert _rc == 610
    assert _N == 2
}
* a reserved word is a name a file may give, so that the variable can be renamed
use "`d'/name_reserved", clear
rename _n n
shows_all
* labels filling their fields: cut to their limits on whole characters
use "`d'/lab_full", clear
local n : display _dup(40) "é"
assert `"`: data label'"' == "`n'"
assert `"`: variable label `: display _dup(32) "n"''"' == "`n'"
shows_all
describe using "`d'/lab_full"
foreach f in lab_full_108 lab_full_105 {
    use "`d'/`f'", clear
    shows_all
    describe using "`d'/`f'"
}
* the other readers of display formats: xmluse and serset files
clear
set obs 3
generate g = _n
generate str2 s = "ab"
xmlsave x9, replace
filefilter x9.xml x600.xml, from(>%9.0g<) to(>%600.0g<)
assert r(occurrences) == 1
filefilter x600.xml x600s.xml, from(>%9s<) to(>%600s<)
assert r(occurrences) == 1
xmluse x600s, clear
assert "`: format g'" == "%9.0g" & "`: format s'" == "%9s"
shows_all
* a sort key twice, value-label and characteristic names that are none
sort g
xmlsave x9, replace
filefilter x9.xml xs.xml, from(</srtlist>) to(<sort varname='g'/></srtlist>)
assert r(occurrences) == 1
xmluse xs, clear
assert "`: sortedby'" == "g"
filefilter x9.xml xl.xml, from(<lblname varname='g'></lblname>) to(<lblname varname='g'>1lab</lblname>)
assert r(occurrences) == 1
capture xmluse xl, clear
assert _rc == 198
xmluse x9, clear
char g[a] "x"
xmlsave x9, replace
filefilter x9.xml xc.xml, from(name='a') to(name='a b')
assert r(occurrences) == 1
capture xmluse xc, clear
assert _rc == 198
clear
set obs 3
generate g = _n
serset create g
file open fh using s.ser, write binary replace
file sersetwrite fh
file close fh
filefilter s.ser s600.ser, from(%9.0g\000d\000d) to(%600.0g)
assert r(occurrences) == 1
serset clear
file open fh using s600.ser, read binary
file sersetread fh
file close fh
serset use, clear
assert "`: format g'" == "%9.0g"
shows_all
