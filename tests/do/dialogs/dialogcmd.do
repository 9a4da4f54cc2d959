* The _dialog command and the table of current dialogs.
local d : env NEXUM_TESTDIR
global S_ADO "`d';."

_dialog create foo2 myreg
assert "`.myreg.classname'" == "d_resource"
assert "`.myreg__dlg.classname'" == ""
capture _dialog create nosuch
assert _rc == 601
capture noisily _dialog show abcdefghijklmnopqrstuvwxyzabc
assert _rc == 198
capture _dialog run nosuch_dlg
assert _rc == 111
capture _dialog discard myreg
assert _rc == 111
capture _dialog frob
assert _rc == 198
capture _dialog run myreg x
assert _rc == 101
capture noisily _dialog create 1foo
assert _rc == 198
ereturn clear
capture noisily _dialog show predict
assert _rc == 301
capture noisily _dialog create foo2, bogus
assert _rc == 198

* The base and message options.
_dialog create foo2, __NAME(bar) __MESSAGE("hello world")
assert "`.bar_dlg.__MESSAGE.value'" == "hello world"
assert "`.bar_dlg.__MESSAGE._parent'" == "bar_dlg"
assert `.bar_dlg._dlg_dialog_cmd_call' == 1 & `.bar_dlg._dlg_isChild' == 0
capture _dialog create foo2, __MESSAGE(two words)
assert _rc == 198

* Created again, a dialog keeps its controls' values and builds its other members afresh.
_dialog create foo2 kept
.kept.m.ev.value = "y x"
_dialog create foo2 kept
assert "`.kept.m.ev.value'" == "y x"
assert `.kept._dlg_version' == 1010
assert "`.kept.m.ev.contents'" == "_dclst_0"
capture _dialog discard kept
assert _rc == 111

* A dialog whose window cannot be made leaves the table and loses its object.
_dialog show foo2
assert "`.foo2_dlg.classname'" == ""

* set maxdb is refused while the table holds a name.
capture noisily set maxdb 20
assert _rc == 110
_dialog discard
set maxdb 20

* With maxdb 5 the oldest remembered dialog makes room for a sixth.
set maxdb 5
forvalues i = 1/6 {
    _dialog create foo2 i`i'
}
assert "`.i1.classname'" == ""
forvalues i = 2/6 {
    assert "`.i`i'.classname'" == "d_resource"
}
* A failed build leaves no object of its name and the table as it was.
capture _dialog create fx i7
assert _rc == 133
assert "`.i7.classname'" == ""
assert "`.i2.classname'" == "d_resource"
capture noisily set maxdb 6
assert _rc == 110
discard
set maxdb 50
