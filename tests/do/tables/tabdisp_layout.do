* tabdisp: widths chosen to fit the line, panels, and a supercolumn moved into by()
clear
set linesize 80
set obs 3
generate r = _n
generate c = _n
generate sc = _n
forvalues i = 1/5 {
    generate v`i' = `i' * 10 + _n
    label variable v`i' "a label that is thirty chars `i'"
}
* five long labels: cells of 12 with separators of 2, headers are the names
tabdisp r, cellvar(v1 v2 v3 v4 v5)
set linesize 50
* panels of cell variables, of columns and of supercolumns
tabdisp r, cellvar(v1 v2 v3 v4 v5)
tabdisp r c, cellvar(v1) cellwidth(20)
tabdisp r c sc, cellvar(v1) cellwidth(12)
* a line too narrow for one column: one column per panel all the same
tabdisp r c, cellvar(v1) cellwidth(20) stubwidth(40)
* no supercolumn fits: it becomes the last by() variable
tabdisp r c sc, cellvar(v1) cellwidth(15)
tabdisp r c sc, cellvar(v1) cellwidth(15) by(v2)
capture noisily tabdisp r c sc, cellvar(v1) cellwidth(15) by(v2 v3 v4 v5)
display _rc
