* A dialog file becomes an object tree: the listing, the members and the list sources.
local d : env NEXUM_TESTDIR
global S_ADO "`d';."
matrix A = (1\2\3)
matrix B = (1,2\3,4)
scalar s1 = 1
_dialog create foo, debug
display "`.foo_dlg._dlg_rsrcfname' `.foo_dlg._dlg_version' `.foo_dlg._dlg_btnok' `.foo_dlg.ok1.target' `.foo_dlg.can1.label'"
display "`.foo_dlg.main.tabtitle' `.foo_dlg.main._dlg_numcontrols' `.foo_dlg.main.ed.error' `.foo_dlg.main.ck.altvalue' `.foo_dlg.main.ck.msgcount'"
display "`.foo_dlg.mylist[1]'|`.foo_dlg.mylist[2]'|`.foo_dlg.sub1.uaction'"
display "`.foo_dlg.main.lb.contents' `.foo_dlg.main.lb.values' `.foo_dlg.main.lb.contents_spec' `.foo_dlg._dclst_0[1]' `.foo_dlg._dvlst_0[1]' `.foo_dlg._dclst_0.arrnels'"
display "[`.foo_dlg.main.lb.onselchangelist'] [`.foo_dlg.main.ed.max.classname'] [`.foo_dlg.main.ed.max'] [`.foo_dlg.main.lb.onselchange']"
display "`.foo_dlg.main.sq.contents' `.foo_dlg._dclst_1[1]' `.foo_dlg.main.sc.contents' `.foo_dlg._dclst_2[1]'"
display "`.foo_dlg.main.ml.contents' `.foo_dlg.main.ml.values' `.foo_dlg.main.sc.onselchange' `.foo_dlg.hlp.uaction'"
display "`.foo_dlg.main.bt.onpush' `.foo_dlg.main.co.nomemory' `.foo_dlg.main.ex.buttonwidth' `.foo_dlg.main.e2.max' `.foo_dlg.main.rb.loc' `.foo_dlg.main.fl.save'"
* e(depvar) as a macro gives its words; as anything else nothing.
ereturn clear
program setdep, eclass
    ereturn local depvar "y x"
end
setdep
_dialog create foo2
display "`.foo2_dlg._dclst_0[1]' `.foo2_dlg._dclst_0[2]' `.foo2_dlg._dclst_0.arrnels'"
program setdepn, eclass
    ereturn scalar depvar = 1
end
setdepn
_dialog create foo2 again
display "`.again._dclst_0.arrnels'"
capture noisily _dialog create fx
display _rc " [`.fx_dlg.classname']"
