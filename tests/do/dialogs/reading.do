* Reading dialog files: versions, statements, limits and their return codes.
local d : env NEXUM_TESTDIR
global S_ADO "`d';."

* mk NAME "line" ...: writes NAME.dlg (NAME.idlg when the name ends in _i) from its lines.
program mk
    gettoken name 0 : 0
    local suffix dlg
    if substr("`name'", -2, 2) == "_i" local suffix idlg
    tempname fh
    file open `fh' using `name'.`suffix', write text replace
    while `"`0'"' != "" {
        gettoken line 0 : 0
        file write `fh' `"`line'"' _n
    }
    file close `fh'
end

* rc NAME CODE: creating NAME gives CODE.
program rc
    args name code
    capture _dialog create `name'
    if _rc != `code' {
        display as error "`name': r(" _rc ") where r(`code') was expected"
        exit 9
    }
end

local pos "POSITION 0 0 100 100"
mk v102 "VERSION 10.2" "`pos'"
rc v102 9
mk v9123 "VERSION 9.123" "`pos'"
rc v9123 9
mk v9 "* a comment first" "VERSION 9" "`pos'"
rc v9 0
assert `.v9_dlg._dlg_version' == 900
mk v10p "VERSION 10." "`pos'"
rc v10p 0
assert `.v10p_dlg._dlg_version' == 1000
mk only "VERSION 10.1"
rc only 100
mk posfirst "`pos'" "VERSION 10.1"
rc posfirst 198
mk lower "version 10.1" "`pos'"
rc lower 198
mk win "VERSION 10.0 WINDOWS" "`pos'"
rc win 198
mk winmac "VERSION 10.0 WINDOWS MACINTOSH" "`pos'"
rc winmac 0
mk linux "VERSION 10.0 LINUX" "`pos'"
rc linux 198
mk ok2 "VERSION 10.1" "`pos'" "OK a" "OK b"
rc ok2 110
mk pos2 "VERSION 10.1" "`pos'" "`pos'"
rc pos2 110
mk unknown "VERSION 10.1" "`pos'" "FROB x"
rc unknown 198
mk nobegin "VERSION 10.1" "`pos'" "LIST l" "  a"
rc nobegin 198
mk beginx "VERSION 10.1" "`pos'" "LIST l" "BEGIN now"
rc beginx 101
mk incl "VERSION 10.1" "`pos'" "INCLUDE nosuch"
rc incl 601
mk dropapp "VERSION 10.1" "`pos'" "DIALOG m" "BEGIN" "COMBOBOX c 1 1 1 1, dropdownlist append" "END"
rc dropapp 198
mk badpos "VERSION 10.1" "`pos'" "DIALOG m" "BEGIN" "EDIT e 1 x 1 1" "END"
rc badpos 198

* An include that would open an eleventh file; a line too long for the line buffer.
mk rec_i "INCLUDE rec_i"
mk rec "VERSION 10.1" "`pos'" "INCLUDE rec_i"
rc rec 1000
tempname fh
file open `fh' using longline.dlg, write text replace
file write `fh' "VERSION 10.1" _n "`pos'" _n "*"
forvalues i = 1/170 {
    file write `fh' _dup(1000) "x"
}
file write `fh' _n "FROB" _n
file close `fh'
rc longline 1004

* An .idlg inside a DIALOG supplies its controls.
mk ctl_i "EDIT e2 1 1 1 1"
mk incdlg "VERSION 10.1" "`pos'" "DIALOG m" "BEGIN" "EDIT e1 1 1 1 1" "INCLUDE ctl_i" "END"
rc incdlg 0
assert `.incdlg_dlg.m._dlg_numcontrols' == 2
assert "`.incdlg_dlg.m.e2.classname'" == "d_edit"

* A file that ends inside a DIALOG reads when POSITION was given; that DIALOG is absent.
mk open "VERSION 10.1" "`pos'" "DIALOG m" "BEGIN" "EDIT e1 1 1 1 1"
rc open 0
assert "`.open_dlg.m.classname'" == ""

* SPINNER limits and HELP's view text.
mk spin "VERSION 10.1" "`pos'" "HELP hb, view(help regress)" "HELP hc" "DIALOG m" "BEGIN" "SPINNER sp 1 1 . ., min(5) max(2)" "END"
rc spin 110
mk spin "VERSION 10.1" "`pos'" "HELP hb, view(help regress)" "DIALOG m" "BEGIN" "SPINNER sp 1 1 . ., min(5) max(2)" "END"
rc spin 0
assert `.spin_dlg.m.sp.min' == 5 & `.spin_dlg.m.sp.max' == 5
assert "`.spin_dlg.m.sp.default'" == "literal 5"
assert "`.spin_dlg.hb.uaction'" == "help regress##|_new"

* Limits: a 16th DIALOG, a 201st control, a LIST item of 128 characters.
file open `fh' using many.dlg, write text replace
file write `fh' "VERSION 10.1" _n "`pos'" _n
forvalues i = 1/16 {
    file write `fh' "DIALOG d`i'" _n "BEGIN" _n "END" _n
}
file close `fh'
rc many 1001
file open `fh' using ctls.dlg, write text replace
file write `fh' "VERSION 10.1" _n "`pos'" _n "DIALOG d" _n "BEGIN" _n
forvalues i = 1/200 {
    file write `fh' "TEXT t`i' 1 1 1 1" _n
}
file write `fh' "END" _n
file close `fh'
rc ctls 0
file open `fh' using ctls.dlg, write text append
file write `fh' "DIALOG e" _n "BEGIN" _n
forvalues i = 1/201 {
    file write `fh' "TEXT t`i' 1 1 1 1" _n
}
file write `fh' "END" _n
file close `fh'
_dialog discard
rc ctls 1001
local long : display _dup(128) "x"
mk item "VERSION 10.1" "`pos'" "LIST l" "BEGIN" "`long'" "END"
rc item 1004
local ok : display _dup(127) "x"
mk item "VERSION 10.1" "`pos'" "LIST l" "BEGIN" "`ok'" "END"
rc item 0

* The 301st unique list of one dialog.
file open `fh' using lists.dlg, write text replace
file write `fh' "VERSION 10.1" _n "`pos'" _n
forvalues k = 1/2 {
    file write `fh' "DIALOG d`k'" _n "BEGIN" _n
    forvalues i = 1/`=cond(`k' == 1, 200, 101)' {
        file write `fh' "LISTBOX l`i' 1 1 1 1, contents(scalar)" _n
    }
    file write `fh' "END" _n
}
file close `fh'
rc lists 1001
assert "`.lists_dlg.classname'" == ""
