* a string variable under an operator: the message names the kind of operator written
clear
input y x str3 s
1 2 a
2 3 b
3 5 a
4 4 b
end
capture noisily _regress y x i.s
assert _rc == 109
capture noisily _regress y x ib2.s
capture noisily _regress y x L.s
assert _rc == 109
capture noisily _regress y x D.s
