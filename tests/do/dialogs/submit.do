* Commands built by dialogs run as the next command typed, silently, or go into S_GUICMD.
local d : env NEXUM_TESTDIR
global S_ADO "`d'/run;."
_dialog show foo
.foo_dlg.sub1.uaction = "show"
.foo_dlg.sub1.target = "nexum hidden"
.foo_dlg.Submit
.foo_dlg.Execute "program hid"
set guixeqcmd off
.foo_dlg.Submit
display "$S_GUICMD"
set guixeqcmd on
set debug on
.foo_dlg.GetSubmit
.foo_dlg.sub1.uaction = "bad"
.foo_dlg.GetSubmit
set debug off
.foo_dlg.ok1.uaction = "show"
.foo_dlg.Ok
display "closed"
