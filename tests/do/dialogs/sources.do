* List sources of list controls: store walks, characteristics, LIST names, old dialogs.
local d : env NEXUM_TESTDIR
global S_ADO "`d';$S_ADO"
label define yesno 0 no 1 yes
constraint 5 x = 1
char _dta[note1] "a  b"
_dialog create sources
assert "`.sources_dlg._dclst_0[1]'" == "yesno"
assert "`.sources_dlg._dclst_1[1]'" == "5: x = 1"
assert "`.sources_dlg._dvlst_0[1]'" == "5"
assert "`.sources_dlg.m.cn.values'" == "_dvlst_0"
* Two blanks in a row give an empty word.
assert `.sources_dlg._dclst_2.arrnels' == 3
assert "`.sources_dlg._dclst_2[3]'" == "b"
assert "`.sources_dlg.m.ls.contents'" == "row"
* Without e() results nothing; the values text stays as written.
assert `.sources_dlg._dclst_3.arrnels' == 0
assert "`.sources_dlg.m.er.values'" == "v"
_dialog discard
