* characteristics: define, list layout, rename, macro references
set obs 2
generate x = 1
generate averyverylongvariablename = 2
char _dta[note1] first dataset note
char x[unit] "metres"
char x[source] `"the "survey" of 2020"'
char define averyverylongvariablename[a] short
char averyverylongvariablename[averylongcharname] wraps to the next line
char x[long] 0123456789012345678901234567890123456789012345678901234567890
char x[fits] 01234567890123456789012345678901234567890123456
char list
char list x[nosuch]
char l _dta[note1]
display "`x[unit]' `_dta[note1]'"
char x[unit]
char x[a] from x
char rename x averyverylongvariablename
char rename x averyverylongvariablename, replace
char dir averyverylongvariablename[]
char x[a] "
char bogus x
set linesize 60
char list averyverylongvariablename[long]
