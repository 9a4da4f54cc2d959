* net, ado and news against a site folder made here: install, get, list and uninstall
local here "`c(pwd)'"
mkdir site
mkdir plus
sysdir set PLUS "`here'/plus"
file open f using site/nexum.toc, write replace
file write f "v 3" _n "d Test site" _n "p foo Test package" _n
file close f
file open f using site/foo.pkg, write replace
file write f "v 3" _n "d foo: test package" _n "f foo.ado" _n "f foo.dta" _n "e" _n
file close f
file open f using site/foo.ado, write replace
file write f "program foo" _n "display " _char(34) "foo ran" _char(34) _n "end" _n
file close f
file open f using site/foo.dta, write replace
file write f "data" _n
file close f
capture net from site
assert _rc == 198
capture net from "`here'/nosuch"
assert _rc == 601
net from "`here'/site"
net install foo
confirm file "`here'/plus/f/foo.ado"
capture confirm file "`here'/plus/f/foo.dta"
assert _rc != 0
foo
net get foo
confirm file foo.dta
ado
ado uninstall foo
capture confirm file "`here'/plus/f/foo.ado"
assert _rc != 0
capture ado uninstall foo
assert _rc == 111
capture which foo
assert _rc != 0
