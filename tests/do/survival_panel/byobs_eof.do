* _byobs: the end of the do-file before the closing brace
set obs 2
generate y = 1
_byobs {
update y = 2
