* matrix rownames/colnames: quoted names and quoted equations are one item each
program define shownames
    local c : colfullnames C
    local r : rowfullnames C
    display `"cols: `c'"'
    display `"rows: `r'"'
end
matrix C = (1,2,3 \ 4,5,6)
* a quoted equation before a colon, then the last item fills the rest
matrix colnames C = "my eq":y b
shownames
* compound quotes hold the whole name, blanks included
matrix colnames C = `"my eq:y"' b
shownames
* plain quotes, and a quoted equation inside the outer quotes
matrix colnames C = "ab" "c:d" ""x y":L.z"
shownames
* blanks inside plain quotes belong to the name
matrix rownames C = `""row eq":r1"' "second one"
shownames
* the quoted full names read back into the same names
local q : colfullnames C, quoted
display `"`q'"'
local before : colfullnames C
matrix colnames C = p q r
matrix coleq C = e1 e2 e3
matrix colnames C = `q'
local after : colfullnames C
assert `"`before'"' == `"`after'"'
* bad items leave the names unchanged
capture noisily matrix colnames C = "a"b
capture noisily matrix colnames C = "ab
capture noisily matrix colnames C = `"a b'
capture noisily matrix colnames C = ""x":y z"
capture noisily matrix colnames C = "a b" c d e
shownames
