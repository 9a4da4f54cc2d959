* a directory set as ~/... is kept as typed, and what is found in it has the home folder's real path
local here "`c(pwd)'"
local bin : environment NEXUM_BIN
mkdir myado
shell printf "program define myprog\\ndisplay 42\\nend\\n" > myado/myprog.ado
shell printf "sysdir set PERSONAL ~/myado\\ndisplay c(sysdir_personal)\\nwhich myprog\\nmyprog\\n" | HOME="`here'" "`bin'" -q > inner.txt
filefilter inner.txt shown.txt, from(`here') to(HOME)
type shown.txt
