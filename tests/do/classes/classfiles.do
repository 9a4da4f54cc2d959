* Class files along the ado path, inheritance and the built-in classes
local d : env NEXUM_TESTDIR
quietly cd "`d'"
program _a_cls_msg
display "msg `0'"
end
class bar { }, inherit(nosuch)
capture noisily class bar { }, inherit(nosuch)
class baz { }, inherit(foo2)
foo2
class qux { }, inherit(bad)
class q2 {
double a
}, inherit(foo2) other(3)
class q3 {
usebad u
}
class sq { }, inherit(shape)
shape
class c1 { d_checkbox box }
d_control
d_checkbox
