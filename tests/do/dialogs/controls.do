* The control kinds: defaults, creation, members, click and change actions, child dialogs.
local d : env NEXUM_TESTDIR
global S_ADO "`d'/controls;."
_dialog create t
assert "`.t_dlg.main.ed.value'" == "abcdefgh"
assert `.t_dlg.main.sp.value' == 1
assert "`.t_dlg.main.co.value'" == "255 0 0"
assert `.t_dlg.main.ck.value' == 1

* Before the window exists members change the objects alone.
.t_dlg.main.ed.withvalue main.ed2.setvalue "@"
assert "`.t_dlg.main.ed2.value'" == ""
.t_dlg.main.lg4.hide
assert `.t_dlg.main.lg4.hidden' == 1
capture .t_dlg.main.ed.setposition 1 2 3
assert _rc == 198
capture .t_dlg.main.ed.SetValue x
assert _rc != 0
assert "`.t_dlg.main.ed.value'" == "abcdefgh"

* A radio group left open by another dialog's window does not reach the next window.
_dialog show r
_dialog run t_dlg
assert "`.t_dlg.main.ed.value'" == "abcde"
assert `.t_dlg.main.r1.value' == 0 & `.t_dlg.main.r2.value' == 1 & `.t_dlg.main.r3.value' == 0
assert "`.t_dlg.main.lg2.value'" == "acB"
assert "`.t_dlg.main.lg1.value'" == "K"
assert "`.t_dlg.main.lb.value'" == "r"
assert "`.t_dlg.main.cb.value'" == "1"
assert `.t_dlg.main.lg4.hidden' == 1

* seton clicks a radio button as a user would: the old one goes off first; the one on does nothing.
.t_dlg.main.r3.seton
assert `.t_dlg.main.r2.value' == 0 & `.t_dlg.main.r3.value' == 1
assert "`.t_dlg.main.lg2.value'" == "acBbC"
.t_dlg.main.r3.seton
assert "`.t_dlg.main.lg2.value'" == "acBbC"

* Lists select by value, else by text, else the first row.
foreach pair in "g g" "Blue Blue" "x r" {
    tokenize `pair'
    .t_dlg.main.lb.setvalue `1'
    assert "`.t_dlg.main.lb.value'" == "`2'"
}
foreach pair in "2 2" "9 1" {
    tokenize `pair'
    .t_dlg.main.cb.setvalue `1'
    assert "`.t_dlg.main.cb.value'" == "`2'"
}

* Spinner bounds.
capture .t_dlg.main.sp.setvalue 11
assert _rc == 198 & `.t_dlg.main.sp.value' == 1
.t_dlg.main.sp.setvalue "7"
assert `.t_dlg.main.sp.value' == 7
.t_dlg.main.sp.setvalue 3
.t_dlg.main.sp.setrange 5 20
assert `.t_dlg.main.sp.min' == 5 & `.t_dlg.main.sp.max' == 20 & `.t_dlg.main.sp.value' == 5
.t_dlg.main.sp.setrange 5 2
assert `.t_dlg.main.sp.max' == 5
.t_dlg.main.sp.setrange 5 20
.t_dlg.main.sp.setvalue 9
.t_dlg.main.sp.setrange . 8
assert `.t_dlg.main.sp.min' == 5 & `.t_dlg.main.sp.value' == 5
capture noisily .t_dlg.main.sp.setdefault "7"
assert _rc == 109

* Colours.
.t_dlg.main.co.setvalue 0 128 255
assert "`.t_dlg.main.co.value'" == "0 128 255"
global COL 10 20 30
.t_dlg.main.co.setvalue global COL
assert "`.t_dlg.main.co.value'" == "10 20 30"
capture .t_dlg.main.co.setvalue "1 x 3"
assert _rc == 198 & "`.t_dlg.main.co.value'" == "10 20 30"

* A numbers-only field refuses letters; each accepted setvalue runs onchange twice.
.t_dlg.main.num.setvalue 12
.t_dlg.main.num.setvalue abc
assert "`.t_dlg.main.num.value'" == "12"
assert "`.t_dlg.main.lg3.value'" == "oooo"

* setvalue runs no onchange on a VARLIST; an insertion does.
.t_dlg.main.vl1.setvalue "x y"
assert "`.t_dlg.main.vl1.value'" == "x y" & "`.t_dlg.main.lg4.value'" == ""
.t_dlg.main.vl1.append z
assert "`.t_dlg.main.vl1.value'" == "x yz" & "`.t_dlg.main.lg4.value'" == "v"

* Members inherited from every control.
capture .t_dlg.main.ck.setdefault "1"
assert _rc == 198
.t_dlg.main.ck.setdefault 2.5
assert `.t_dlg.main.ck.defaultval' == 2.5
.t_dlg.main.ck.setoption robust
assert "`.t_dlg.main.ck.altvalue'" == "robust"
.t_dlg.main.ed.withvalue main.ed2.setvalue "@"
assert "`.t_dlg.main.ed2.value'" == "abcde"
.t_dlg.main.ck.withvalue main.ed2.setvalue "@"
assert "`.t_dlg.main.ed2.value'" == "1"

* The nesting guard of click actions.
set debug on
.t_dlg.main.ck2.seton
set debug off
assert `.t_dlg.main.ck2.value' == 1

* Defaults.
global S_FN
foreach pair in `""global S_FN" """' `""literal global" "global""' `""x(anything)" """' {
    tokenize `"`pair'"'
    .t_dlg.main.ed2.setdefault `1'
    assert "`.t_dlg.main.ed2.defaultval'" == "`2'"
}
.t_dlg.main.sp.setrange 1 10
.t_dlg.main.sp.setvalue 3
.t_dlg.main.ed2.setdefault class main.sp.value
assert "`.t_dlg.main.ed2.defaultval'" == "3"
.t_dlg.main.ed2.setvalue abc
.t_dlg.main.ed2.postnew
assert "`.t_dlg.main.ed2.value'" == "abc"

* Child dialogs.
.t_dlg.create CHILD sub
assert "`.t_dlg.sub._dlg_rsrcname'" == "t_c1"
assert `.t_c1._dlg_isChild' == 1 & `.t_c1._dlg_modal' == 1
assert "`.t_c1._parent'" == "t_dlg" & "`.t_c1._dlg_baseParent'" == "t_dlg"
.t_dlg.create CHILD sub AS two, nomodal
assert "`.t_dlg.two._dlg_rsrcname'" == "t_c2" & `.t_c2._dlg_modal' != 1
.t_c1.create CHILD sub
assert "`.t_c1.sub._dlg_rsrcname'" == "t_c3" & "`.t_c3._dlg_baseParent'" == "t_dlg"
.t_dlg.create STRING x
capture noisily .t_dlg.create CHILD sub AS x
assert _rc == 4009
.t_dlg.sub.create DOUBLE level
assert `.t_c1.level.value' == 0
.t_c1.level.setvalue 4
.t_dlg.sub.create BOOLEAN level
assert `.t_c1.level.value' == 4
.t_dlg.sub.setExitAction "done"
assert "`.t_c1._dlg_cmdOkAction'" == "done" & "`.t_c1._dlg_cmdSubmitAction'" == "done"
.t_dlg.sub.callthru "gaction main.e.setvalue hi"
assert "`.t_c1.main.e.value'" == "hi"

* Labels: TEXT and TEXTBOX evaluate theirs, a GROUPBOX takes the word.
global X hello
_dialog create lab
.lab_dlg.main.tx.setlabel global X
assert "`.lab_dlg.main.tx.label'" == "hello"
.lab_dlg.main.tx.setlabel "global X"
assert "`.lab_dlg.main.tx.label'" == "global X"
.lab_dlg.main.tb.setlabel global X
assert "`.lab_dlg.main.tb.label'" == "hello"
.lab_dlg.main.tb.setlabel "global X"
assert "`.lab_dlg.main.tb.label'" == "global X"
.lab_dlg.main.gb.setlabel global X
assert "`.lab_dlg.main.gb.label'" == "global"

* The child's title and exit settings.
.t_dlg.sub.settitle "Sub title"
assert "`.t_c1.main.label'" == "Sub title"
.t_dlg.sub.setExitString "exit"
assert "`.t_c1._dlg_cmdExitString'" == "exit"
capture .t_dlg.sub.setOkAction ""
assert _rc == 111
capture .t_dlg.sub.create FOO y
assert _rc == 198
