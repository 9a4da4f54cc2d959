* A dialog that runs: initialisation scripts, window members, properties, buttons and actions.
local d : env NEXUM_TESTDIR
global S_ADO "`d'/run;."
_dialog show foo
assert "`.foo_dlg.order.value'" == "pre mpost post"
assert `.foo_dlg._dlg_tabcount' == 1 & `.foo_dlg._dlg_activetab' == 0
assert "`.foo_dlg._dlg_tablist[1]'" == "main"
assert "`.foo_dlg._dlg_CLSRNAME'" == "foo_dlg" & "`.foo_dlg._dlg_CLSBCK'" == "_dlg__0"
assert `.foo_dlg._dlg_dialog_cmd_call' == 0
assert `.foo_dlg._dlg_POSITION.xloc' == -1 & `.foo_dlg._dlg_POSITION.yloc' == -1
* Showing it again changes nothing.
_dialog show foo
assert "`.foo_dlg.order.value'" == "pre mpost post"
.foo_dlg.main.settitle "New"
assert "`.foo_dlg.main.label'" == "New"

* Properties.
.foo_dlg.create STRING s
.foo_dlg.s.setvalue "abc"
.foo_dlg.s.append "def"
assert "`.foo_dlg.s.value'" == "abcdef" & "`.foo_dlg.s._parent'" == "foo_dlg"
capture .foo_dlg.create DOUBLE s
assert _rc == 4009
.foo_dlg.create STRING s
assert "`.foo_dlg.s.value'" == "abcdef"
.foo_dlg.create DOUBLE d
.foo_dlg.d.setvalue 2.5
.foo_dlg.d.increment
assert `.foo_dlg.d.value' == 3.5
capture .foo_dlg.d.setvalue "x"
assert _rc == 198
.foo_dlg.create BOOLEAN b
.foo_dlg.b.settrue
assert `.foo_dlg.b.value' == 1
.foo_dlg.create SVECTOR v
.foo_dlg.v.store 3 "c"
assert `.foo_dlg.v.size' == 3
.foo_dlg.v.findstr "c"
assert `.foo_dlg.v.position' == 3
.foo_dlg.v.findstr "C"
assert `.foo_dlg.v.position' == 0
foreach args in `"1001 "x""' `"0 "x""' {
    capture .foo_dlg.v.store `args'
    assert _rc == 198
}
capture .foo_dlg.v.swap 1 5
assert _rc == 198
.foo_dlg.create LIST l
.foo_dlg.create LIST l
capture .foo_dlg.create FOO x
assert _rc == 198
.foo_dlg.create STRING t
.foo_dlg.t.setvalue `"a "b c" d"'
.foo_dlg.create LIST words
.foo_dlg.t.tokenize words
assert `.foo_dlg.words.arrnels' == 3 & "`.foo_dlg.words[2]'" == "b c"
.foo_dlg.t.setvalue "1/3"
.foo_dlg.t.expandNumlist
assert "`.foo_dlg.t.value'" == "1 2 3 "
.foo_dlg.words = {"x", "y"}
.foo_dlg.t.storeClsArrayToQuotedStr foo_dlg.words
assert `"`.foo_dlg.t.value'"' == `""x" "y""'
.foo_dlg.words = {"x"}
.foo_dlg.t.storeClsArrayToQuotedStr foo_dlg.words
assert "`.foo_dlg.t.value'" == "x"
.foo_dlg.s.setvalue "x"
.foo_dlg.s.withvalue .foo_dlg.t.setvalue "@"
assert "`.foo_dlg.t.value'" == "x"

* The Submit command.
.foo_dlg.main.ed.value = "mpg"
.foo_dlg.main.ck.value = 1
.foo_dlg.create STRING out
.foo_dlg.GetSubmit out
assert "`.foo_dlg.out.value'" == "regress mpg, robust"

* Actions: a script calling itself stops at 21 runs; blanks and extra words run nothing.
.foo_dlg.n.setvalue 0
.foo_dlg.Execute "script rec"
assert `.foo_dlg.n.value' == 21
.foo_dlg.Execute "script rec x"
assert `.foo_dlg.n.value' == 21

* Cancel returns to the values the window opened with (the Submit member renews nothing).
_dialog discard foo_dlg
_dialog show foo
.foo_dlg.main.ed.value = "a"
.foo_dlg.Cancel
assert "`.foo_dlg.main.ed.value'" == ""
_dialog show foo
.foo_dlg.main.ed.value = "b"
.foo_dlg.sub1.target = "cmdwin"
.foo_dlg.Submit
.foo_dlg.main.ed.value = "c"
.foo_dlg.Cancel
assert "`.foo_dlg.main.ed.value'" == ""

* An OK whose PROGRAM fails leaves the window open; OK keeps the values.
_dialog show foo
.foo_dlg.ok1.uaction = "bad"
.foo_dlg.Ok
assert "`.foo_dlg._dlg_CLSTODO'" == ""
.foo_dlg.create BOOLEAN open
.foo_dlg.open.storeClsObjectExists foo_dlg._dlg_hwnd
assert `.foo_dlg.open.value' == 1
.foo_dlg.main.ed.value = "kept"
.foo_dlg.ok1.uaction = "none"
.foo_dlg.Ok
assert "`.foo_dlg.main.ed.value'" == "kept"
_dialog show foo
assert "`.foo_dlg.main.ed.value'" == "kept"

* Reset keeps persistent properties only.
.foo_dlg.create PSTRING ps
.foo_dlg.ps.setvalue "keep"
.foo_dlg.create STRING gone
.foo_dlg.Reset
assert "`.foo_dlg.ps.value'" == "keep"
capture .foo_dlg.gone.setvalue "x"
assert _rc != 0
_dialog discard foo_dlg
capture _dialog run foo_dlg
assert _rc == 111

* _dialog run opens again a dialog that OK or Cancel closed, with the values they left, also
* under an instance name of its own.
foreach inst in foo_dlg myreg {
    _dialog create foo `inst'
    _dialog run `inst'
    .`inst'.main.ed.value = "again"
    .`inst'.Ok
    foreach button in Cancel Ok {
        _dialog run `inst'
        .`inst'.create BOOLEAN open
        .`inst'.open.storeClsObjectExists `inst'._dlg_hwnd
        assert `.`inst'.open.value' == 1
        assert "`.`inst'.main.ed.value'" == "again"
        .`inst'.main.ed.value = "dropped"
        .`inst'.`button'
        if "`button'" == "Cancel" assert "`.`inst'.main.ed.value'" == "again"
    }
    assert "`.`inst'.main.ed.value'" == "dropped"
    _dialog discard
}

* Two dialogs make two tabs.
_dialog show two
assert `.two_dlg._dlg_tabcount' == 2
assert `.two_dlg.a.tabindex' == 0 & `.two_dlg.b.tabindex' == 1
.two_dlg.b.settabtitle "Zwei"
assert "`.two_dlg.b.tabtitle'" == "Zwei"
.two_dlg.b.setactive
.two_dlg.create BOOLEAN tabs
.two_dlg.tabs.storeClsObjectExists two_dlg._dlg_thwnd
assert `.two_dlg.tabs.value' == 1
_dialog create foo
capture .foo_dlg.Ok
assert _rc == 111
_dialog discard
