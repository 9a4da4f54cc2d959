* Member programs: creators, life-cycle programs, supers, built-in classes, expressions
local d : env NEXUM_TESTDIR
quietly cd "`d'"
.o = .foo.new
display "`.o.x'|`.o.s'|`.o.classname'|`.o.get'"
.o2 = .o.copy
.o2.x = 7
display "`.o.x'|`.o2.x'"
display cls(".o.x") + 1
display scls("o.s")
set obs 2
generate y = cls("o.x")
list, noobs
class free o
capture noisily class free o
display _rc
.a1 = 1
.c1 = 2
capture noisily class free a1 b1 c1
display _rc "|`.a1'|`.c1'"
.p = .b.new
.p.draw
display "`.p.v'|`.p.isofclass a'|`.p.isofclass foo'"
capture noisily .p.nosuch
display _rc
.m = .mx.new
.m.fromany
display "[`.m'][`.m.ref']"
display 0.25 + cls(".m.shout") + 0.5
capture noisily .p.Super(zz).draw
display _rc
.c = .d_checkbox.new
display "`.c.value'|`.c.disabled'|`.c.hidden'|`.c.isa'"
display regexm("`.c.uname'", "^K[0-9a-f]+$")
program tmpmk
tempname t
.`t' = .foo.new
global T `t'
end
tmpmk
display "[`.$T.isa']"
.o2.member_names
.o = .foo.new
display "[`.o'] the line survives the copy's destructor"
.o.Declare array __LOG
class set logging on
.o.x = 1
display "`.o.__LOG.arrnels'|`.o.__LOG[1]'"
.o2.logged
display "`.o.__LOG.arrnels'|`.o.x'"
class set logging off
