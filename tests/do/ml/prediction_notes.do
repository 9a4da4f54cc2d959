* _predict after the ordered models says that its default is the linear index; _clogit notes
* its omitted covariates in the varlist's order
input g y k x ed1 ed2
1 0 1 1.2 1 5
1 1 2 2.5 1 5
1 0 1 0.3 1 5
2 0 3 2.2 2 6
2 1 2 1.1 2 6
2 0 1 0.4 2 6
3 0 2 1.5 3 7
3 1 3 2.8 3 7
3 0 1 0.9 3 7
4 1 2 1.9 4 5
4 0 3 0.2 4 5
4 0 1 1.4 4 5
end
quietly _ologit k x
_predict p1
_predict p2, xb
_predict p3, stdp
assert p1 == p2
quietly _oprobit k x
_predict p4
_clogit y x ed1 ed2, group(g) nolog
