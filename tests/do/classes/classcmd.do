* The class command typed or run from a do-file: bodies, errors, the class program
class foo {
double x = 3
string s = "hi"
}
class foo {
double y
}
class f1 { }
program _a_cls_msg
display "msg `0'"
end
foo
f1
class {
}
class t0 {
string s = 5
}
class t0 { }
class t2 {
double x
double x
}
class t3 {
array a = {1, 2
}
class t4 {
code c
}
class t5 {
double
}
class t6 {
array a = 5
}
class t7 {
double d = "a"
}
class t8 { x = NULLKEY }
class t9 {
classwide:
double x
instancespecific:
double x
}
* skipped blocks read the body and nothing else
if 0 {
class zz {
double x
}
}
class zz { }
program mk
class inprog {
double x
}
end
mk
capture noisily mk
* discard and a new memory size free every class
class gone { }
discard
class gone { }
set memory 2m
class gone { }
