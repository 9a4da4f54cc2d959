* A class file that fails to load drops the programs loaded before it, but never a member
* program while it runs. Here the member was defined by an earlier load of the class's file
* (it stands after the class's own program), then found by the class that a later load made.
local d : env NEXUM_TESTDIR
file open f using orph.class, write replace
file write f "class helper {" _n "double x = 1" _n "}" _n
file write f "program touch" _n "capture .b = .bad.new" _n `"display "touch ran to its end""' _n "end" _n
file close f
capture .h = .orph.new
file open f using orph.class, write replace
file write f "class {" _n "double y = 2" _n "}" _n
file close f
copy "`d'/bad.class" bad.class
.o = .orph.new
.o.touch
program dir
.o.touch
assert "`.o.y'" == "2"
