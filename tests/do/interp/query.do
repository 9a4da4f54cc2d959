* query: every group, abbreviations, single-answer words, errors
query
query eff
query ef
query o
query graph
display _result(1)
query pagesize
display _result(1)
query born
display "$S_1"
query compilenumber
query debug
query memory x
set debug on
query debug
set debug off
set httpproxypw abcdef
query network
set more 5
query output
