* A PROGRAM that cannot build its command says why, on OK, Submit and a program run: the
* dialog's file, the PROGRAM, the statement it stopped at and the control. Its own exit stays
* its own to tell, and a command built runs.
local d : env NEXUM_TESTDIR
global S_ADO "`d';."
_dialog show unbuilt
.unbuilt_dlg.main.ed.setvalue "x"
.unbuilt_dlg.Ok
.unbuilt_dlg.Submit
foreach p in typed word outer own fine {
    .unbuilt_dlg.Execute "program `p'"
}
display "still open: `.unbuilt_dlg.main.ed.value'"
