* reference forms of macro expansion
global a \`b'
local b bee
display "[$a]"
display "[\$a]"
display "[\\$a] [\\n]"
local x ex
global x gx
display "[${x}y] [${}] [$_x] [$1] [$ x]"
display "[`x'] [`x more'] [`'] [`+x'] [`undefined']"
local n x
display "[``n''] [$`n']"
local i 5
display "[`i++'] [`i'] [`++i'] [`i--'] [`--i']"
display "[`undef++']"
display "[`=1/3'] [`="a"+"b"'] [`=_N']"
display "[`=1+']"
local mv \`x'
display "[`macval(mv)'] [``macval(mv)'']"
local self \`self'
display "`self'"
display "[`c(nosuchname)'] [`nosuchfunction(x)']"
local qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq 33
display "[`qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq']"
