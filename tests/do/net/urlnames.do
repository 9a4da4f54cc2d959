* names with a blank and a non-ASCII letter reach a web server: use, and a package's f lines
local here "`c(pwd)'"
local tests : environment NEXUM_TESTDIR
mkdir site
mkdir plus
sysdir set PLUS "`here'/plus"
clear
set obs 2
generate x = _n
save "site/my data.dta"
replace x = 10 * x
save "site/Zürich.dta"
file open f using site/nexum.toc, write replace
file write f "v 3" _n "d Test site" _n "p blanks Files with blanks" _n
file close f
file open f using site/blanks.pkg, write replace
file write f "v 3" _n "d blanks: files named with blanks" _n "f my data.dta" _n "f Zürich.dta" _n "e" _n
file close f
shell python3 "`tests'/../../support/httpserve.py" "`here'/site" port.txt
file open f using port.txt, read
file read f port
file close f
local site "http://127.0.0.1:`port'"

use "`site'/my data.dta", clear
assert x[2] == 2
use "`site'/Zürich.dta", clear
assert x[2] == 20
copy "`site'/my data.dta" "copied data.dta"
use "copied data.dta", clear
assert x[1] == 1

net from "`site'"
net get blanks
use "my data.dta", clear
assert x[2] == 2
* installed under its name in lower case
use "zürich.dta", clear
assert x[2] == 20
