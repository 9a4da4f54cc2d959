* an ado-file found in a folder whose name holds double quotes is the file that runs, relative
* and absolute entries alike; a.do in the working folder (the name's text before the quote) never
local here "`c(pwd)'"
mkdir `"a"quoted"b"'
file open f using `"a"quoted"b/zzqprog.ado"', write replace
file write f "program zzqprog" _n "global ran quoted folder" _n "end" _n
file close f
file open f using a.do, write replace
file write f "global ran a.do" _n
file close f
foreach entry in `"a"quoted"b"' `"`here'/a"quoted"b"' {
  global ran
  capture program drop zzqprog
  global S_ADO `"`entry';BASE"'
  zzqprog
  assert "$ran" == "quoted folder"
}
