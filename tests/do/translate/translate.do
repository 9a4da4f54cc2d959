* translate: kinds and translator names, the text outputs byte for byte, PostScript read back
local dir : environment NEXUM_TESTDIR
local chk bash "`dir'/check.sh"
shell `chk' make
shell printf "x\n" > a
shell printf "x\n" > x.gph
shell printf ". display 1\n1\n{hline 3}{c +}{hline 3}\n" > t.veml
shell cp t.veml x.nxhlp
shell cp t.log x.LOG
* kinds and names
translate a b
translate a b, translator(txt2ps)
translate x.gph x.abc
translate @Graph g.png, translator(Results2ps)
translate x.LOG x.PS
translate x.nxhlp x.txt
translate x.nxhlp x.txt
translate nothere.log n.ps
* text: margins, command numbers, box characters, the banner, line ends
translate t.veml t.txt, logo(off) replace
shell od -c t.txt
translate t.veml tv.log
shell od -c tv.log
translate t.veml u.txt, user(Ann) replace
shell cat u.txt
set eolchar mac
translate t.veml m.txt, logo(off) replace
shell od -c m.txt
set eolchar unix
translate split.log split.txt, translator(veml2log)
shell `chk' lines split.txt
* PostScript
translate t.log t.ps, replace
shell head -4 t.ps
shell `chk' moves t.ps
shell `chk' page t.ps 1
shell `chk' page t.ps 2
shell `chk' specials t.ps
shell tail -3 t.ps
shell `chk' ps t.ps
set charset latin1
translate e.log e.ps
shell `chk' specials e.ps
set charset mac
translate e.log e.ps, replace
shell `chk' specials e.ps
translate t.veml v.ps
shell grep -F "sub exch moveto standard reg" v.ps
shell `chk' ps v.ps
translate t.log big.ps, fontsize(60)
shell `chk' ps big.ps
shell grep "^%%Pages: [0-9]" big.ps
shell printf "{ul on}under{ul off} {err}{bf}bold{sf} {it}it{sf} {hline 2}{c TT}{c BT}{c LT}{c RT}{c BLC}{c BRC}{c |}\n{newpage}\nafter\n" > ul.veml
translate ul.veml ul.ps
shell grep -c "uldash uldash clear cp stroke" ul.ps
shell grep -c "^%%Page: " ul.ps
shell `chk' ps ul.ps
translate t.veml c.ps, user(Ann) projecttext("Budget (2027)") header(on) logo(on)
shell `chk' ps c.ps
* options refused: no output file is left
translate t.veml o.txt, linesize(30)
translate t.veml o.txt, header(yes)
translate t.log o.ps, translator(txt2ps) lmargin(1) rmargin(8)
translate t.log o.ps, translator(txt2ps) scheme(color)
translate t.log o.ps, translator(txt2ps) fontsize(0)
capture confirm file o.txt
assert _rc == 601
capture confirm file o.ps
assert _rc == 601
translate t.log o.ps, translator(txt2ps) pagesize(legal) tmargin(13)
translate t.log o.ps, translator(txt2ps) pagesize(A4) replace
translator set veml2txt linesize 10
translate t.veml o.txt, replace
translate t.veml o.txt, replace linesize(80)
translator reset veml2txt
translate t.veml o.txt, replace
* a refusal keeps the old file
shell printf "old\n" > keep.txt
translate t.veml keep.txt, replace header(maybe)
shell cat keep.txt
* windows
display "zq marker 123"
translate @Results r.txt
shell grep "zq marker" r.txt
translate @Results r.ps, header(off)
shell grep "zq marker" r.ps
shell `chk' ps r.ps
translate @Viewer v.txt
capture confirm file v.txt
assert _rc == 601
translate @Graph g.ps
translate t.veml __PRINT
