* class statements, _cls blocks and class references in macros and expressions
.x = 5
.x = `.x' * 2
.s = "abc"
capture .s = 5
.a = {1, "a,b", [1+1], , 3}
.a[9] = "z"
.a.Arrpush hello world
capture .a.Arrpush "x" y
display "`.a.arrnels'|`.a[2]'|`.a[3]'|`.nosuch'|`.a.nosuch'|`.x.isa'"
.double d
capture .double d
.y = 7
.x.ref = .y.ref
capture .x = .y.ref
.z : .y.ref
capture .a.b = 5
capture .x.ref_n - 3
display "`.x.ref_n + 1'|`.x.ref_n - 1'"
.c = .d_checkbox.new
.c2 = .c.copy
.c3 = .c._clone
display "`.c.value'|`.c.disabled'|`.c.uname'|`.c.objtype'|`.c.Super.new'"
display "`macval(.x)'" cls(".x") + 1 "`.c.isofclass d_control'"
display scls("s") scls(".a[2]") scls("c") scls("nosuch")
_cls {
.w = `.x' + 1
.v = "`.s'"
* a comment
} 
capture _cls {
.u = 1
} trailing
class set logging on
.o = .d_checkbox.new
.o.Declare array __LOG
.o.value = 1
.o._undoLOG
class set logging off
capture class nameoflocal instancemv[1]
capture class nameof o instancemv[1]
capture class _dmm x
capture class free c c2 nosuch c3
capture class exit 1
capture class nonsense
capture .Super(nosuch).draw
capture .nosuch.new
