* The class system describing itself: inspect, the layout listing, toplevel, debug class
local d : env NEXUM_TESTDIR
global S_ADO "`d';."
.s2 = "abc"
class inspect s2
assert r(type) == "string" & r(value) == "abc" & r(length) == 8 & "`r(name)'" == "" & r(typecode) == 2
.x = 2.5
class inspect x
assert r(type) == "double" & r(value) == 2.5 & r(length) == 8 & r(typecode) == 1
.o = .inspect.new
class inspect o.a
assert r(nels) == -1 & r(size) == 0 & r(node0) == "0" & "`r(array_keys)'" == "" & r(type) == "array"
.o.a[3] = 1
class inspect o.a
assert r(nels) == 2 & wordcount(r(array_keys)) == 3 & word(r(array_keys), 1) == "0"
class inspect o
assert r(type) == "class" & r(num_attribs) == 2 & r(num_dynamics) == 0 & r(key) != r(own_key)
class inspect inspect
assert r(type) == "classtype" & r(num_class_attribs) == 1 & r(num_inherits) == 0
capture noisily class inspect nosuch
assert _rc == 4012
.o.Declare string long = "abcdefghijklmnopqrst"
.o.Declare double n = 42
set linesize 255
quietly log using layclassw.txt, text name(lay)
class inspect class o
quietly log close lay
file open fh using layclassw.txt, read text
local n 0
file read fh line
while r(eof) == 0 {
    local ++n
    local l`n' `"`macval(line)'"'
    file read fh line
}
file close fh
assert "`l3'" == "Inspecting:      o" & "`l4'" == "Object type:     class"
assert regexm("`l5'", "^Reference:       [0-9a-f]+$") & "`l6'" == "Attributes:      2     "
assert "`l7'" == "Dynamic Attribs: 2     " & "`l8'" == "Classtype:       inspect"
assert regexm("`l9'", "^Classtype reference:            [0-9a-f]+$")
assert regexm("`l14'", "^Prototype array reference:      [0-9a-f]+$")
assert "`l16'" == "Class attributes:" & "`l17'" == "                                    key      value"
assert "`l18'" == "                            name reference reference type               value"
assert "`l19'" == "  ------------------------------ --------- --------- --------- --------------"
assert regexm("`l20'", "^ +count [0-9a-f]+  [0-9a-f]+  double +7$") & "`l22'" == "Instance attributes:"
assert "`l23'" == "                                 prototype   value"
assert regexm("`l26'", "^ +s [0-9a-f]+  [0-9a-f]+  string +abc$") & "`l29'" == "Dynamic attributes:"
assert regexm("`l33'", "^ +long [0-9a-f]+  [0-9a-f]+  string    abcdefghijk\.\.\.$")
assert regexm("`l34'", "^ +n [0-9a-f]+  [0-9a-f]+  double +42$")
class inspect class inspect
capture noisily class inspect class s2
assert _rc == 4014
* top-level names, in hash-chain order
.w = "written"
class free s2 x o
.aa = 1
.bb = 2
class toplevel
assert "`r(list)'" == "w aa bb"
class free w
class toplevel, dots
assert "`r(list)'" == ".aa .bb"
.o = .inspect.new
class toplevel
assert "`r(list)'" == "aa bb o inspect" | "`r(list)'" == "aa bb inspect o" | wordcount("`r(list)'") == 4
class toplevel, noclasstype dots
assert wordcount("`r(list)'") == 3 & strpos("`r(list)'", "inspect") == 0
capture noisily class toplevel, frob
assert _rc == 198
* the debug listing's summary counts every node
debug class, summary
assert r(N) > 0 & r(memory) > 24 * r(N)
local n = r(N)
.cc = "x"
debug class, summary
* a named reference and its string
assert r(N) == `n' + 2
* file classwrite: a string's text without a line end, a number in its field
file open fh using classw.txt, write text
file write fh "<"
file classwrite fh o.a
file write fh "|"
file classwrite fh o.s
file write fh ">"
file close fh
file open fh using classw.txt, read text
file read fh line
assert `"`line'"' == "<maxdex=-1|abc>"
file close fh
* one row per node: slot and name, the bits, length, count, type, key and short value
class free _all
.cc = "x"
quietly log using nodes.txt, text name(nodes)
debug class, top type(5)
local n = r(N)
quietly log close nodes
assert `n' == 1
file open fh using nodes.txt, read text
local found 0
file read fh line
while r(eof) == 0 {
    if regexm(`"`macval(line)'"', "^ \[3168\]                   cc 1 1 0    8 +[0-9]+       key [0-9a-f]+ [0-9a-f]+$") local found 1
    file read fh line
}
file close fh
assert `found'
