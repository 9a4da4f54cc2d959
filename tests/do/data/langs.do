* label languages: report, new, copy, switch, rename, delete, and the bookkeeping
set obs 2
generate x = _n
generate y = _n
_label variable x "number"
_label define yn 1 yes 2 no
_label values x yn
_label data "the data"
_label language
display r(k) " " r(language) " " r(languages)
_label language fr, new
local l : variable label x
local v : value label x
display "[`l'] [`v']"
_label variable x "nombre"
_label language default
_label language default
local l : variable label x
local v : value label x
display "[`l'] [`v']"
_label language
display r(k) " " r(language) " " r(languages)
_label language b, new copy
local l : variable label x
display "`l'"
_label language a, rename
_label language
_label language a, delete
_label language
_label language default, delete
_label language default
_label language fr, delete
_label language
_label language 1bad
_label language abcdefghijklmnopqrstuvwxy
_label language zz
_label language fr, new
_label language fr, copy
_label language x, new delete
* a value label attached only in another language is saved with the data
drop _all
_label drop _all
set obs 1
generate z = 1
_label define only 1 one
_label define unused 1 u
_label language other, new
_label values z only
_label language default
save t
use t, clear
_label dir
