* the dataset built-ins reached through lumo:
clear
set obs 5
generate x = _n
lumo: nx_data((1,.),"x")==(1\2\3\4\5) & rows(nx_data((3,2),1))==0 & nx_data((.,.),1)==5 & _nx_data(0,1)==.
capture noisily lumo: nx_data((5,3),1)
display _rc
capture noisily lumo: nx_data(1, 0.5)
capture noisily lumo: nx_data(1, "nosuch")
display _rc
capture noisily lumo: nx_data(., "L.x")
display _rc
* views write through to the data and copy nothing
lumo: V = .; nx_view(V, (2,4), "x"); V[2] = 100; lumo_representation(V)
assert x == 100 in 3
lumo: nx_view(V, (1\5), 1); lumo_representation(V); nx_viewobs(V)
lumo: A = (1,2\3,4\5,6); X = .; nx_subview(X, A, 2.5, 1); X
capture noisily lumo: nx_subview(X, A, (5,3), 1)
capture noisily lumo: B = 1; nx_view(B, B, 1)
* a view made at 100 observations reads missing past nobs after a drop
clear
set obs 100
generate y = _n
lumo: W = .; nx_view(W, ., 1); nx_dropobsin((51, 100)); rows(W), W[50], W[51], W[100]
* dataset edits
clear
set obs 5
generate x = _n
lumo: nx_addobs(2.5)
display _N
capture noisily lumo: _nx_addvar("double","x")
capture noisily lumo: nx_varrename(1,"x")
capture noisily lumo: nx_dropobsin((4,2))
display _N
lumo: nx_dropobsin((2, 4) \ (7, 7)); nx_data(., 1)'
lumo: nx_keepobsin(J(0,1,.))
display _N
* lookups and properties
clear
set obs 2
generate x = 1
generate str3 z = "abc"
generate y = 2
lumo: _nx_varindex(("x","nosuch","y"))==(1,.,3)
capture noisily lumo: nx_varindex(("x","nosuch","y"))
lumo: nx_vartype(1.5), nx_varname(1.9)
capture noisily lumo: nx_vartype(0.4)
capture noisily lumo: nx_varvaluelabel(2, "a")
display _rc
* value labels
lumo: nx_vlmodify("yesno",(0\1),("no"\"yes")); nx_vlmap("yesno",(0,1,2))==("no","yes","") & nx_vlsearch("yesno","yes")==1
lumo: nx_vlmodify("yesno",(0\1),(""\"")); nx_vlexists("yesno")
* time-series operated variables
clear
set obs 4
generate t = _n
generate x = 10*_n
char _dta[_TStvar] t
sort t
lumo: k = nx_tsrevar(("x","L.x")); k; nx_data(., k[2])'
lumo: nx_tsrevar("L.x") == k[2] & nx_nvar() == 3
lumo: nx_varname(k, 1)
capture noisily lumo: nx_tsrevar(("L.t","nosuch"))
lumo: nx_nvar()
