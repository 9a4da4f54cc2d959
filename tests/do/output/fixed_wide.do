* A fixed format with more decimals than 26 columns hold shows them all at its whole width, the
* digits past double's precision those of the binary value (Python's '%40.27f' % 3.5 and
* '%.30f' % (1/3) give the same), never the value rounded to a whole number.
display %40.27f 3.5 "|"
display %40.25f 3.5 "|"
display %-40.27f 3.5 "|"
display %50.30f 1/3
set obs 2
generate double x = 1/3 in 1
replace x = 2.5 in 2
format x %50.30f
list
display string(3.5, "%40.27f")
lumo: printf("%40.27f|\n", 3.5)
