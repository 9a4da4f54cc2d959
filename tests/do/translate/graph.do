* graph translators: notes, refusals (an existing output kept after each), PostScript and EPS
* of a saved picture, a cut file, printed pages to a file (graph_files.py reads the outputs)
set graphics on
translate @Graph g.png
translate @Graph g.pdf
gdi init 4 3 255 255 255
gdi shadergb = 255 0 0
gdi shadepattern = pattern1
gdi shadechange
gdi rectangle 8000 6000 24000 18000
gdi textrgb = 0 0 0
gdi textchange
gdi text 2000 2000 Hello
gdi end
translate @Graph r.png, width(400)
translate @Graph r.pdf
shell cp r.pdf keep.pdf
* refusals
translate @Graph r.pdf
translate @Graph r.pdf, replace xsize(25)
translate @Graph r.pdf, replace pen3_color(255 0)
translate @Graph r.pdf, replace pen3_color(255 0 300)
translate @Graph r.pdf, replace pen3_color(255 x 3)
translate @Graph r.pdf, replace scheme(mon)
translate @Graph r.pdf, replace mag(big)
translate @Graph r.pdf, replace pen1_thick(0)
translate @Graph r.pdf, replace usegphsize(yes)
translate @Graph r.pdf, replace translator(Graph2prn) orientation(r)
translate @Graph r.pdf, replace frob(1)
shell cmp r.pdf keep.pdf && echo same
translate @Graph s.pdf, scheme(mono) symmag_all(50) resx(300)
translate @Graph m.pdf, mag(200) xmag(50)
translate @Graph p.pdf, translator(Graph2prn) orientation(rl) logo(off)
* PostScript and EPS of the saved picture
_asis save e.gph, replace
translate e.gph e.pdf
translate e.gph e.eps
translate e.gph e.ps
translate e.gph x.ps, preview(on)
translate e.gph x.eps, pagesize(a4)
capture confirm file x.ps
display _rc
shell head -c 150 e.gph > cut.gph
translate cut.gph cut.eps
translate cut.gph cut.pdf
translate cut.gph cutp.pdf, translator(gph2prn)
capture confirm file cut.eps
display _rc
capture confirm file cutp.pdf
display _rc
translate e.gph e.pdf, translator(gph2pdf) replace lmargin(1)
* without graphics
set graphics off
translate e.gph n.eps, preview(on)
translate @Graph g.png
translate @Graph g.pdf
translate e.gph q.pdf, translator(gph2prn) tmargin(0.5)
