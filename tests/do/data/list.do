* list: table layout, column widths, separators, summary lines, constants and option errors
set obs 4
generate a = 1
generate str12 longname_variable = "abcdefghij"
generate g = _n > 2
generate double y = _n/3
replace y = .z in 4
list
list, clean
list, noobs divider
list in 2/3, sep(1)
flist y
list y, nodotz
list longname_variable g, string(5) sepby(g)
list y, header(2)
list y, sep(0) noheader
list g y, sum mean N
list g y, sum labvar(g)
list, constant
list a, constant
list a if g == 1, constant
list y if g > 5
format y %-9.2f
list y
* refused options and variables
capture noisily list, fast compress
display _rc
capture noisily list, table display
display _rc
capture noisily list, clean display
display _rc
capture noisily list, ab(34)
display _rc
capture noisily list, linesize(29)
display _rc
capture noisily list, sep(3) sepby(g)
display _rc
capture noisily list y, sum(a)
display _rc
capture noisily list longname_variable, sum(longname_variable)
display _rc
capture noisily list y, labvar(a) sum
display _rc
capture noisily list a g, constant(g)
display _rc
capture noisily list, bogus
display _rc
* the observation column is as wide as the last observation of the range needs
set obs 1000
list a in 998/999, noheader
list a in 999/1000, noheader
clist a in 999/1000, noheader
