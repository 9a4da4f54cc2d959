* Old graph files: header checks, as-is files saved and replayed, graph using and its options.
version 7
capture noisily _asis save none
assert _rc == 601
* Four header bytes: magic, version, byte order.
program define header
  args name a b v o
  file open fh using `name'.gph, write binary replace
  file write fh %1bu (`a') %1bu (`b') %1bu (`v') %1bu (`o')
  file close fh
end
header v9 129 132 9 2
header v40 129 132 40 2
header v70 129 132 70 1
header v5 129 132 5 2
header magic 129 133 8 2
header v33 129 132 33 2
file open fh using short.gph, write binary replace
file write fh %1bu (129)
file close fh
* _asis use takes version 33 only; graph7 using versions 1-4 and 8.
foreach f in v9 v40 v70 v5 magic short nosuch {
  capture noisily _asis use `f'
  local a = _rc
  capture noisily graph7 using `f'
  local g = _rc
  local want = cond("`f'" == "nosuch", 601, 610)
  assert `a' == `want' & `g' == `want'
}
capture noisily graph7 using v33
assert _rc == 610
* A gph graph saved two ways: its copy file (version 8) and as an as-is file.
program define draw
  version 7
  gph open, saving(g1, replace)
  gph pen 2
  gph line 0 0 23063 32000
  gph box 1000 1000 5000 9000 1
  gph text 100 200 0 0 hello
  gph close
end
draw
_asis save a, replace
file open fh using a.gph, read binary
file seek fh eof
file seek fh query
local n = r(loc)
file seek fh `=`n' - 2'
file read fh %1bu b1
file read fh %1bu b2
file close fh
assert b1 == 15 & b2 == 15
capture noisily _asis use g1
assert _rc == 610
capture noisily _asis save a
assert _rc == 602
* An as-is file of the current graphics replays as a new graph.
gdi init 4 3 0 0 0
gdi line 0 0 10 20
gdi end
_asis save new, replace
_asis use new
_asis using new.gph
capture noisily graph7 using new
assert _rc == 610
* graph using: files side by side with titles, and its copy file.
graph7 using g1 g1, t1(hello) l1(left) b1(bottom) r2(right) margin(10) xsize(5) ysize(3)
graph7 using g1 g1 g1 g1, saving(four, replace) title(all)
confirm file four.gph
graph7 using four
capture noisily graph7 using g1, margin(60)
assert _rc == 198
capture noisily graph7 using g1, xsize(25)
assert _rc == 198
capture noisily graph7 using g1, frob
assert _rc == 198
graph7 using, t1(only titles)
* The version-1 files of the tests, in both byte orders.
local dir : environment NEXUM_TESTDIR
local v1 "`dir'/../../../graphics/oldgraph/testdata"
graph7 using "`v1'/v1_le.gph" "`v1'/v1_be.gph"
* A file cut before its end record, and one that draws before its first record.
program define cut
  args from to bytes
  file open in using `from'.gph, read binary
  file open out using `to'.gph, write binary replace
  forvalues i = 1/`bytes' {
    file read in %1bu b
    file write out %1bu (b)
  }
  file close in
  file close out
end
cut g1 g1cut 60
capture noisily graph7 using g1cut
assert _rc == 692
cut new newcut 60
capture noisily _asis use newcut
assert _rc == 692
file open fh using early.gph, write binary replace
file write fh %1bu (129) %1bu (132) %1bu (8) %1bu (2) %1bu (48) %2bs (1) %2bs (2) %2bs (3) %2bs (4) %1bu (15)
file close fh
capture noisily graph7 using early
assert _rc == 692
* An init record with sizes no picture has is refused before anything is drawn: by _asis use
* as a damaged file, by translate as no display list.
program define badsize
  args name w h xs ys
  file open fh using `name'.gph, write binary replace
  file write fh %1bu (129) %1bu (132) %1bu (33) %1bu (2) %1bu (0) %2bs (`w') %2bs (`h') %8z (`xs') %8z (`ys')
  file write fh %1bu (1) %1bu (2) %1bu (3) %1bu (48) %2bs (0) %2bs (0) %2bs (100) %2bs (100) %1bu (15) %1bu (15)
  file close fh
end
badsize fine 32000 24000 4 3
_asis use fine
translate fine.gph fine.pdf, replace
local i 0
foreach s in "32000 24000 0 3" "32000 24000 4 -3" "32000 24000 1e300 3" "32000 24000 4 ." "0 24000 4 3" "32000 -5 4 3" {
  local ++i
  badsize bad`i' `s'
  capture noisily _asis use bad`i'
  assert _rc == 692
  capture noisily translate bad`i'.gph bad`i'.pdf
  assert _rc == 610
  capture confirm file bad`i'.pdf
  assert _rc == 601
}
