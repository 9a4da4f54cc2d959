* input reads its values from the running do-file; the do-file ending before end is r(612)
* and keeps what was entered (the do-file is written with outsheet)
input str20 line
"input a b"
"1 2"
"3 4"
"end"
"input c"
"5"
end
outsheet using inner.do, nonames noquote
input q, clear
end
capture noisily do inner.do
display _rc
list
