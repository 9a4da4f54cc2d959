* the : set macro function: numbers, on/off, level text, old display/log forms
local a : set linesize
display "`a'"
local a : set level
display "`a'"
set level 99.5
local a : set level
display "`a'"
set level 99.05
local a : set level
display "`a'"
set more 5
local a : set more
display "`a'|`c(more)'"
local a : set rmsg
display "`a'"
local a : set nosuch
local a : set rmsg x
local a : set log linesize
version 6
local a : set display linesize
display "`a'"
display "[`a']"
