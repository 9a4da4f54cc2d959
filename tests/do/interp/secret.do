* the proxy password never shows in the echo of a command
set httpproxypw s3cret
capture: set httpproxypw "two words"
display "after"
shell printf "set httpproxypw abc\\ndisplay 1\\n" > inner.do
do inner.do
