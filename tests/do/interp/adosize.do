* adosize: at the end of each load the least recently used autoloaded programs go, never the one just loaded
set adosize 10
shell mkdir -p ado
local args
forvalues i = 1/120 {
  local args `args' `i'
}
shell printf '  display "line %s of a long program that fills the store"\n' `args' > body.txt
foreach b in big1 big2 big3 {
  shell printf 'program define `b'\n' > ado/`b'.ado
  shell cat body.txt >> ado/`b'.ado
  shell printf 'end\n' >> ado/`b'.ado
}
global S_ADO "ado"
quietly big1
program dir
quietly big2
program dir
quietly big3
quietly big3
program dir
discard
program dir
