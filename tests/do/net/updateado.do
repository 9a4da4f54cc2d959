* update ado (and update all) against an update site served on 127.0.0.1: the base ado-files'
* shipped date is what is installed, and newer ado-files are installed into UPDATES
local here "`c(pwd)'"
local tests : environment NEXUM_TESTDIR
local bin : environment NEXUM_BIN
mkdir site
mkdir site/updates
mkdir site/updates/ado
mkdir site/updates/ado/z
file open f using site/nexum.upd, write replace
file write f "1010 updates/" _n
file close f
file open f using site/updates/ado/update, write replace
file write f "10 Jul 2010" _n
file close f
file open f using site/updates/ado/contents, write replace
file write f "10 Jul 2010 z/zzupd.ado zzupd.ado" _n "1 Jan 2010 z/zzold.ado zzold.ado" _n
file close f
file open f using site/updates/ado/z/zzupd.ado, write replace
file write f "program zzupd" _n `"display "updated""' _n "end" _n
file close f
shell python3 "`tests'/../../support/httpserve.py" "`here'/site" port.txt
file open f using port.txt, read
file read f port
file close f

* the session under test: NEXUM_SITE names the site; UPDATES is a folder of this test's own
file open f using inner.do, write replace
file write f `"sysdir set UPDATES "`here'/upd""' _n
file write f "update" _n "assert r(inst_ado) == mdy(6, 10, 2010)" _n
file write f "update query" _n "assert r(inst_ado) == mdy(6, 10, 2010) & r(avbl_ado) == mdy(7, 10, 2010)" _n
file write f "update all" _n "zzupd" _n
file write f `"confirm file "`here'/upd/z/zzupd.ado""' _n
file write f `"capture confirm file "`here'/upd/z/zzold.ado""' _n "assert _rc" _n
file write f "update query" _n "assert r(inst_ado) == mdy(7, 10, 2010)" _n
file write f "update ado" _n
file write f `"file open g using "`here'/finished", write replace"' _n "file close g" _n
file close f
shell NEXUM_SITE="http://127.0.0.1:`port'/" "`bin'" -q < inner.do > inner.txt 2>&1
* a failure of the session shows here as its return code
type inner.txt
confirm file finished
