* do, run and include: arguments, levels of locals, hidden output, stopping on failure
shell printf 'display \140"args: \1400\047 | \1401\047 | \1402\047 | \1403\047"\047\nlocal inner = 5\ndisplay "x seen: \140x\047"\n' > sub.do
shell printf 'display "a"\ndisplay "b" /* c\n d */ // e\ndisplay ///\n  "f"\nerror_here\ndisplay "not reached"\n' > fail.do
shell printf 'display "g"\nerror_here\ndisplay "h"\n' > nostop.do
shell printf '#delimit ;\ndisplay\n "semi"; display "two";\n#delimit cr\ndisplay "back"\ndisplay "no line end"' > delim.do
local x = 1
do sub a "b c" `"d "e""'
display "inner after do: `inner'"
run sub q
include sub
display "inner after include: `inner'"
do fail
do nostop, nostop
do delim
do nosuch
include sub extra
