* outsheet: tab-separated text with quoted strings, the options, and the refusals
input x str12 name y
1 "John Doe" 3
2 `"say "hi""' .a
3 "a,b" .
end
outsheet using t1
type t1.out
outsheet using t1.out, replace comma noquote
type t1.out
outsheet x y using t2.csv, nonames delimiter(";")
type t2.csv
* a value holding the delimiter is quoted even without quote
outsheet x name using t3.csv, delimiter(" ") noquote
type t3.csv
outsheet using t5.csv if x > 1, replace
type t5.csv
capture noisily outsheet using t2.csv
display _rc
capture noisily outsheet using t4.csv, comma delimiter(";")
display _rc
capture noisily outsheet using t4.csv, delimiter(";;")
display _rc
capture noisily outsheet x
display _rc
capture noisily type t4.csv
* labelled values: the label's text in quotes, the number with nolabel, bare with noquote
input v, automatic
yes
no
end
outsheet x v using t6.csv, comma
type t6.csv
outsheet x v using t6.csv, comma nolabel replace
type t6.csv
outsheet x v using t6.csv, comma noquote replace
type t6.csv
