* The gdi command: pictures, queries, argument errors.
gdi init 4 3 255 255 255
di "`gdi(xmetric)' `gdi(ymetric)' `gdi(xtransform)' `gdi(maybedraw)' `gdi(record)'"
gdi xbounds = 1 0
di "`gdi(xreverse)' `gdi(yreverse)'"
gdi xalpha = 2^10
gdi ytransform = ln
di "`gdi(xalpha)' `gdi(ytransform)' `gdi(xsize)' `gdi(ysize)' [`gdi(nosuchname)']"
capture noisily gdi textangle = 400
capture noisily gdi textangle 45
di _rc
capture noisily gdi symbol = s
capture noisily gdi symbol = smd
gdi symbol = sq
capture noisily gdi record = maybe
capture noisily gdi record yes
capture noisily gdi frob
di _rc
capture noisily gdi pen = 10
gdi pen = 9 and more words
capture noisily gdi linergb = 1 2 300
capture noisily gdi linergb = 1 2 3 4
capture noisily gdi point x 1
capture noisily gdi sleep 0
capture noisily gdi shadelevel = 101
capture noisily gdi gm_linewidth = -1
capture noisily gdi shadepattern = pattern
capture noisily gdi linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
capture noisily gdi linedash = 1 a
capture noisily gdi scatterlabel 1 1 2 3
gdi scatter 1 1 2
gdi end
di "`gdi(xalpha)'"
gdi end
capture noisily gdi init 0.5 3 0 0 0
capture noisily gdi init 4 21 0 0 0
capture noisily gdi init 4 3 0 0 0, frob
gdi natscale 0 1 1
return list
gdi natscale 3 -2 0
di r(n) " " r(delta) " " r(min) " " r(max)
gdi line 0 0 1 1
gdi init 4 3 0 0 0
discard
di "`gdi(xalpha)' `gdi(xmetric)'"
