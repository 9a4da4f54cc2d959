* A fixed-column field is the bytes of its columns: a double quote (or a single one) that opens
* it is text, read with infix and with a dictionary alike; a free-format field's quotes still
* delimit it.
file open f using q.txt, write text replace
file write f `""quoted" t  5"' _n
file write f `"plain text  6"' _n
file write f `"'single' x  17"' _n
file write f `""           8"' _n
file close f
program define fixedcheck
    assert _N == 4
    assert s[1] == `""quoted" t"' & s[2] == "plain text" & s[3] == "'single' x" & s[4] == `"""'
    assert x == 5 in 1
    assert x == 6 in 2
    assert x == 17 in 3
    assert x == 8 in 4
end
infix str12 s 1-12 x 13-14 using q.txt, clear
fixedcheck
file open f using q.dct, write text replace
file write f "infix dictionary using q.txt {" _n "str12 s 1-12" _n "x 13-14" _n "}" _n
file close f
infix using q.dct, clear
fixedcheck
file open f using q2.dct, write text replace
file write f "dictionary using q.txt {" _n "str12 s %12s" _n "x %2f" _n "}" _n
file close f
infile using q2.dct, clear
fixedcheck
* free format: the quotes delimit the word and are no part of it
file open f using free.txt, write text replace
file write f `""a b" 5"' _n `"'c d' 6"' _n
file close f
infile str8 s x using free.txt, clear
assert s[1] == "a b" & s[2] == "c d" & x[1] == 5 & x[2] == 6
file open f using free.dct, write text replace
file write f "dictionary using free.txt {" _n "str8 s" _n "x" _n "}" _n
file close f
infile using free.dct, clear
assert s[1] == "a b" & s[2] == "c d" & x[1] == 5 & x[2] == 6
