* A class's new program runs when .CLASS.new (or .obj.new) makes an instance
local d : env NEXUM_TESTDIR
quietly cd "`d'"
* from a class file: program .new
.a = .counter.new
.b = .counter.new
.c = .a.new
display "`.a.serial' `.b.serial' `.c.serial' made `.c.made'"
class pgmdir counter
display "`r(names)'"
* a copy is not a new instance
.d = .a.copy
display "`.d.serial' made `.d.made'"
* typed: class {} and program define CLASS.new
class zz {
    double n = 5
}
program define zz.new
    .n = `.n' + 1
end
.z = .zz.new
display `.z.n'
* the class's other programs still run, and new runs again only for new instances
program define zz.bump
    .n = `.n' + 10
end
.z.bump
display `.z.n'
* a failing new: its code, and no instance is kept
capture noisily .f = .failnew.new
display _rc
capture class inspect f
display _rc
* new stays reserved as a member variable
capture noisily class yy {
    double new = 1
}
display _rc
