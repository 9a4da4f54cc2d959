* The screen renderer keeps the current point and the extents of the last text.
set graphics on
gdi init 4 3 255 255 255
gdi moveto 100 200
assert "`gdi(xcur)' `gdi(ycur)'" == "100 200"
gdi rlineto 50 -20
assert "`gdi(xcur)' `gdi(ycur)'" == "150 180"
gdi point 300 400
assert "`gdi(xcur)' `gdi(ycur)'" == "300 400"
gdi maybedraw = no
gdi moveto 7 8
assert "`gdi(xcur)' `gdi(ycur)'" == "300 400"
gdi maybedraw = yes
gdi texthalign = left
gdi textvalign = top
gdi textchange
gdi text 1000 2000 Hello
assert "`gdi(xcur)' `gdi(ycur)'" == "1000 2000"
assert abs(`gdi(x0text)' - 1000) <= 200
assert abs(`gdi(y1text)' - 2000) <= 200
assert `gdi(x1text)' > `gdi(x0text)'
assert `gdi(y0text)' < `gdi(y1text)'
gdi end
