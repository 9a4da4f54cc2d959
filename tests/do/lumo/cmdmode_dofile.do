* in a do-file, an error inside lumo: ... end skips the rest of the block
local d : env NEXUM_TESTDIR
do "`d'/cmdmode/skip2.lumo", nostop
do "`d'/cmdmode/skip1.lumo", nostop
do "`d'/cmdmode/skip0.lumo", nostop
* lumo alone goes on after an error
do "`d'/cmdmode/form2.lumo"
* the end of the file inside the mode, and inside a statement
capture noisily do "`d'/cmdmode/noend.lumo"
display _rc
capture noisily do "`d'/cmdmode/openstmt.lumo"
display _rc
* a program runs lumo with a statement, and lumo: with a statement
program define lumoprog
    lumo v = 40
    lumo: v + 2
end
lumoprog
* lumo alone reads the program's own lines, with no prompt and no rules
program define lumoblock
    lumo
    x = 3
    x
    x + 1
end
capture noisily lumoblock
display _rc
* in a block being skipped nothing runs
if 0 {
    lumo: nosuch
}
* the markup of the rules and boxes, as a batch run's -s log keeps it
local bin : environment NEXUM_BIN
shell "`bin'" -q -s do "`d'/cmdmode/veml.lumo" > /dev/null 2>&1
type veml.veml, asis
