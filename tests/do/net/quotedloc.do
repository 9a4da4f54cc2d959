* a location in double quotes (a token or an option's argument) is taken without both quotes,
* so folders with blanks serve as package sites, ado trees and update disks
local here "`c(pwd)'"
mkdir "my site"
mkdir "my plus"
file open f using "my site/nexum.toc", write replace
file write f "v 3" _n "d Test site" _n "p foo Test package" _n
file close f
file open f using "my site/foo.pkg", write replace
file write f "v 3" _n "d foo: test package" _n "f foo.ado" _n "e" _n
file close f
file open f using "my site/foo.ado", write replace
file write f "program foo" _n "display " _char(34) "foo ran" _char(34) _n "end" _n
file close f
net set ado "`here'/my plus"
foreach loc in `""`here'/my site""' `"`"`here'/my site"'"' {
  net from `loc'
  net cd `loc'
}
net describe foo, from("`here'/my site")
net install foo, from("`here'/my site")
confirm file "`here'/my plus/f/foo.ado"
ado dir, from("`here'/my plus")
ado describe foo, from("`here'/my plus")
ado uninstall foo, from("`here'/my plus")
capture confirm file "`here'/my plus/f/foo.ado"
assert _rc != 0
net get foo, from("`here'/my site")
* an update disk in a folder with blanks, and a target folder with blanks
mkdir "upd disk"
mkdir "upd disk/updates"
mkdir "upd disk/updates/ado"
mkdir "upd disk/updates/ado/a"
mkdir "into here"
file open f using "into here/update", write replace
file write f "1 Jan 2010" _n
file close f
file open f using "upd disk/nexum.upd", write replace
file write f "1000 old" _n "1010 updates/" _n
file close f
file open f using "upd disk/updates/ado/update", write replace
file write f "10 Jul 2010" _n
file close f
file open f using "upd disk/updates/ado/contents", write replace
file write f "10 Jul 2010 a/anova2.ado anova2.ado" _n
file close f
file open f using "upd disk/updates/ado/a/anova2.ado", write replace
file write f "program anova2" _n "end" _n
file close f
update query, from("`here'/upd disk")
assert r(avbl_ado) == 18453
update from "`here'/upd disk"
update ado, from("`here'/upd disk") into("`here'/into here")
confirm file "`here'/into here/anova2.ado"
