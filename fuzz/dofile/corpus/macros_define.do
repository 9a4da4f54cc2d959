* defining macros: quotes, expressions, removal, names
local x "a b"
display "[`x']"
local x `"say "hi""'
display `"[`x']"'
local x    padded text   
display "[`x']"
local x = 2/3
display "[`x']"
local x = "  a"
display "[`x']"
local x = 7*6
display "[`x']"
local x
display "[`x']"
local x "a" b
local x "
local x = 1+
display "[`x']"
global _x 1
macro define _y defined
display "[`y']"
global g two words
display "[$g]"
local ++nosuch
global ++g
local i 9
local ++i
display "[`i']"
local --i
local --i
display "[`i']"
local s abc
local ++s
c_local z 1
local
local a.b 1
