* The programmable dialog is nexum-carbon's alone: in nexum, control and dialog are no window
* subcommands and wdctl, wdlg and wdupdate no commands.
capture window control clear
assert _rc == 101
capture window c clear
assert _rc == 101
capture window dialog "T" . . 10 10
assert _rc == 101
capture wdctl clear
assert _rc == 199
capture wdlg "T" . . 10 10
assert _rc == 199
capture wdupdate
assert _rc == 199
