* by-able programs: recall with marksample per group, onecall with the by variables, sortpreserve
set obs 6
generate g = mod(_n,2)
generate x = 7 - _n
program define pb, byable(recall) sortpreserve
    marksample touse
    count if `touse'
    display "group " _byindex() " of `_byvars' last " _bylastcall() " from " _byn1() " to " _byn2()
    sort x
end
program define pc, byable(onecall)
    display "by: `_byvars' `_byrc0'" " " _by()
end
by g: pb
sort g
by g: pb
list
by g, rc0: pc
pc
