* extended macro functions about variables, names, files and the system
set obs 3
generate byte small = 1
generate str5 name = "ab"
generate double longname = 2
local t1 : type small
local t2 : ty name
local t3 : t longn
local f1 : format small
local f2 : format name
display "[`t1'] [`t2'] [`t3'] [`f1'] [`f2']"
local v : val label small
local l : var label small
display "[`v'] [`l']"
capture local t : type nosuch
display _rc
capture local t : type small extra
display _rc
capture local v : value lab
display _rc
capture local v : value labels small
display _rc
* permname: a free name, or the first free numbered one within the length
local p1 : permname fresh
local p2 : permname small
generate p3 = 1
generate longnam1 = 1
local p3 : permname longname, length(8)
display "[`p1'] [`p2'] [`p3']"
capture local p : permname small, length(7)
display _rc
capture local p : permname 1bad
display _rc
* sorted-by list is empty for unsorted data
local s : sortedby
display "[`s']"
* time-series operators written in normal form
local o1 : tsnorm L2D
local o2 : tsnorm l.d.x, varname
local o3 : tsnorm x, varname
display "[`o1'] [`o2'] [`o3']"
* dir: quoted names of the matching entries; compound quotes when a name holds a quote
! mkdir d && touch d/one.txt d/Two.TXT 'd/q"x.txt' && mkdir d/sub
local f : dir d files "one*"
local g : dir "d" dirs "*"
local h : dir d file "q*"
display `"[`f'] [`g'] [`h']"'
local c1 : dir d files "two.txt"
local c2 : dir d files "two.txt", respectcase
display `"[`c1'] [`c2']"'
local none : dir d files "*.csv"
display `"[`none']"'
capture local m : dir nosuchdir files "*"
display _rc
capture local m : dir d everything "*"
display _rc
capture local m : dir d files ""
display _rc
* all: names of globals matching a pattern
global ZZ_one 1
global ZZ_two 2
local a : all globals "ZZ_*"
local a : list sort a
display "[`a']"
