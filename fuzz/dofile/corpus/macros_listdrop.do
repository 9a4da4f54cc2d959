* macro list, drop and shift
global g 1
local x 2
local a_long_local_name 3
macro list _x g _a_long_local_name
macro list nosuch
macro list _all extra
macro
global S_FN file
global S_OS Unix
global S_level 95
macro drop S_*
display "[$S_FN] [$S_OS] [$S_level]"
global S_FN again
macro drop _all
display "[$S_FN] [$g] [`x']"
macro drop g 1bad
local 0 zero
local 1 a
local 2 b
local 3 c
macro shift 2
display "[`0'] [`1'] [`2'] [`3']"
macro shift -1
macro shift 1 extra
