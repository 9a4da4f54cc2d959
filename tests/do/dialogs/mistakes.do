* Mistakes in dialog files: each refusal says why and names its file and line; with debug, what was
* read before it is listed; a PROGRAM that names a control the dialog lacks says which.
global S_ADO "."

* mk NAME SUFFIX "line" ...: writes NAME.SUFFIX from its lines.
program mk
    gettoken name 0 : 0
    gettoken suffix 0 : 0
    tempname fh
    file open `fh' using `name'.`suffix', write text replace
    while `"`0'"' != "" {
        gettoken line 0 : 0
        file write `fh' `"`line'"' _n
    }
    file close `fh'
end

local top `""VERSION 10.0" "POSITION . . 300 100""'
mk control dlg `top' "DIALOG main" "BEGIN" "  TEXT tx 10 10 280 ., label(Name:)" "  SLIDER s 10 30 100 ." "END"
mk lower dlg `top' "DIALOG main" "BEGIN" "  edit e 10 10 100 ." "END"
mk option dlg `top' "* an include" "DIALOG main" "BEGIN" "  INCLUDE option_i" "END"
mk option_i idlg "" "  EDIT ed 10 10 100 ., defualt(abc)"
mk joined dlg `top' "DIALOG main" "BEGIN" "  EDIT ed 10 10 ///" "     100 ., onchange(x) /// " "     tooltip(t) nosuch" "END"
mk statement dlg `top' "DIALOGUE main"
mk begin dlg `top' "LIST colours" "  red"
mk name dlg `top' "PROGRAM 2nd"
mk extra dlg `top' "SCRIPT s more"
mk twice dlg `top' "OK ok1" "OK ok2"
mk place dlg `top' "DIALOG main" "BEGIN" "  EDIT ed 10 ten 100 ." "END"
mk include dlg `top' "INCLUDE nowhere"
mk first dlg "POSITION . . 300 100" "VERSION 10.0"
foreach f in control lower option joined statement begin name extra twice place include first {
    capture noisily _dialog create `f'
}

* With debug: the listing of what was read, the dialog the reading stopped in included.
capture noisily _dialog create control, debug

* A PROGRAM naming a control the dialog lacks, in a statement and in a condition.
local main `""OK ok1" "DIALOG main" "BEGIN" "  EDIT dv 10 10 100 ., default(mpg)" "END""'
local command `""PROGRAM command" "BEGIN" "  put main.dv" "  put main.dvv" "END""'
local cond `""PROGRAM cond" "BEGIN" "  if main.nosuch {" "    put main.dv" "  }" "END""'
mk prog dlg `top' `main' `command' `cond' "PROGRAM fine" "BEGIN" "  put main.dv" "END"
_dialog show prog
.prog_dlg.Execute "program command"
.prog_dlg.Execute "program cond"
.prog_dlg.Execute "program fine"
