* An old graph drawn by a program with gph, then written as EPS and PostScript: the document's
* header, the page placement, the line and the text as PostScript writes them.
program drawit
    version 7
    gph open, saving(g, replace) xsize(6) ysize(4)
    gph line 0 0 23063 32000
    gph text 10000 16000 0 0 caf{c e'}
    gph text 12000 16000 0 0 a(b)c\d
    gph close
end
program haslines
    * haslines FILE "line" ...: every line given is one of FILE's lines
    gettoken file 0 : 0
    tempname fh
    local n : word count `0'
    forvalues i = 1/`n' {
        local want`i' : word `i' of `0'
        local found`i' 0
    }
    file open `fh' using `file', read text
    file read `fh' line
    while r(eof) == 0 {
        forvalues i = 1/`n' {
            if `"`macval(line)'"' == `"`macval(want`i')'"' local found`i' 1
        }
        file read `fh' line
    }
    file close `fh'
    forvalues i = 1/`n' {
        if !`found`i'' {
            display as error `"missing: `macval(want`i')'"'
            exit 9
        }
    }
end
set graphics off
drawit
translate g.gph g.eps, replace
haslines g.eps "%!PS-Adobe-2.0 EPSF-2.0" "%% This is a Nexum generated postscript file" "%%BoundingBox: 0 0 432 288" "%%HiResBoundingBox: 0.000 0.000 432.000 288.000" "%%DocumentNeededResources: font Helvetica" "/xratio 0.013500 def" "/yratio 0.013500 def" "/M {moveto} def " "/S {stroke} def " "/Helvetica /Helvetica-Latin1 MF" "/reg {/Helvetica-Latin1 findfont 1 scalefont setfont } def " "0 0 432.000 288.000 Sbgfill" "314 21122 31686 0 Sln" "S showpage" "%%EOF"
haslines g.eps "16000 11963 0.000 633 ( caf\351) Stxtc" "16000 10132 0.000 633 ( a\(b\)c\\d) Stxtc"
translate g.gph g.eps, replace orientation(landscape)
haslines g.eps "%%BoundingBox: 0 0 288 432" "-90 rotate"
translate g.gph g.ps, replace
haslines g.ps "%!PS-Adobe-2.0" "72.0000 432.0000 translate"
* A gph page takes its pens from the scheme as a graph7 page does, with graphics on or off:
* the same background and pens in the EPS of each.
program pens
    version 7
    gph open, saving(p, replace) xsize(6) ysize(4)
    gph pen 2
    gph box 1000 1000 5000 5000 1
    gph close
end
clear
set obs 3
generate x = _n
foreach g in off on {
    set graphics `g'
    pens
    translate p.gph p.eps, replace
    graph7 x x, saving(h, replace)
    translate h.gph h.eps, replace
    foreach f in p h {
        haslines `f'.eps "1.000 1.000 1.000 setrgbcolor" "/Slrgb {0.000 0.000 0.000} def"
    }
}
