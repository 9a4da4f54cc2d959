* a time held twice within a panel: time-series operators are refused
clear
input id t x
1 1 10
1 2 20
1 2 25
2 1 5
2 2 7
end
char _dta[_TStvar] t
char _dta[_TSpanel] id
sort id t
generate l = L.x
generate f = F.x
_regress x D.x
* the same time in two panels is no repeat
drop in 3
generate l = L.x
generate f = F.x
list, noobs
* without a panel, a time held by two observations is refused too
char _dta[_TSpanel]
sort t
generate d = D.x
