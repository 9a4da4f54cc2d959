* _asis save: as-is files of gdi pictures (tests/do/graphics/gph_bytes.py reads their bytes).
capture noisily _asis save none.gph
assert _rc == 601
capture confirm file none.gph
assert _rc == 601
gdi init 4 3 0 0 0
gdi end
_asis save e.gph, replace
capture noisily _asis save e.gph
assert _rc == 602
capture noisily _asis save e.gph, frob
assert _rc == 602
_asis save e.gph, frob replace
gdi init 4 3 0 0 0
gdi linedash = 1 1
gdi end
_asis save d, replace
gdi init 4 3 0 0 0
gdi linergb = 255 0 0
gdi linergb = 255 0 0
gdi penchange
gdi penchange
gdi line 0 0 10 20
gdi point 1.5 2.5
gdi point -1.5 0
gdi point . 5
gdi rectangle 5 5 5 9
gdi text 100 200 Hello
gdi ctext Hi
gdi polybegin
gdi polybegin
gdi polyend
gdi polyend
gdi point 40000 0
gdi end
_asis save p.gph, replace
