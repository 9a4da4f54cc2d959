* The shipped dialogs of the Variables window's Rename..., Edit Variable
* Label... and Format..., filled in: OK runs each command as typed next.
set obs 1
gen price = 1
_dialog show variable_rename, __MESSAGE(price)
assert "`.variable_rename_dlg.main.tx_name.label'" == "price"
assert "`.variable_rename_dlg.main.ed_new.value'" == "price"
.variable_rename_dlg.main.ed_new.setvalue "cost"
.variable_rename_dlg.Ok
confirm variable cost

* The label comes in compound quotes after the name; one holding double
* quotes goes back in compound quotes.
program relabel
    args message
    _dialog create variable_relabel
    .variable_relabel_dlg.__MESSAGE.value = `"`message'"'
    _dialog run variable_relabel_dlg
    display `"[`.variable_relabel_dlg.main.tx_name.label'] [`.variable_relabel_dlg.main.ed_lab.value']"'
end
relabel `"cost `"Price in "US""'"'
.variable_relabel_dlg.Ok
assert `"`: variable label cost'"' == `"Price in "US""'
relabel `"cost `"Price in "US""'"'
.variable_relabel_dlg.main.ed_lab.setvalue "Price, 1978"
.variable_relabel_dlg.Ok
assert `"`: variable label cost'"' == "Price, 1978"
relabel `"cost `""'"'
.variable_relabel_dlg.main.ed_lab.setvalue `"say "hi""'
.variable_relabel_dlg.Ok
assert `"`: variable label cost'"' == `"say "hi""'
relabel `"cost `"x"'"'
.variable_relabel_dlg.main.ed_lab.setvalue ""
.variable_relabel_dlg.Ok
assert `"`: variable label cost'"' == ""

* A format chosen from the list or typed; each time the list starts at the
* variable's own format, not the last one chosen.
program reformat
    args message
    _dialog create format_chooser
    .format_chooser_dlg.__MESSAGE.value = "`message'"
    _dialog run format_chooser_dlg
    display "[`.format_chooser_dlg.main.tx_name.label'] [`.format_chooser_dlg.main.cb_fmt.value']"
end
reformat "cost %9.0g"
assert "`.format_chooser_dlg.main.cb_fmt.value'" == "%9.0g"
.format_chooser_dlg.main.cb_fmt.setvalue "%9.2f"
.format_chooser_dlg.Ok
assert "`: format cost'" == "%9.2f"
reformat "cost %8.0g"
assert "`.format_chooser_dlg.main.cb_fmt.value'" == "%8.0g"
.format_chooser_dlg.main.cb_fmt.setvalue "%12.3fc"
.format_chooser_dlg.Ok
assert "`: format cost'" == "%12.3fc"
