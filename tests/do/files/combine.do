* append, _merge and postfile
* append: promotion of a string, a kind note, new variables, keep(), no sort order after
input str5 x y
"ab" 1
end
sort y
save m, replace
clear
input str10 x z
"abcdefghij" 5
end
save u, replace
clear
input x
1.5
end
save un, replace
use m, clear
append using u
list
local s : sortedby
display "sorted by: `s'"
use m, clear
append using un
list
use m, clear
append using u, keep(z)
append using u, keep(z*)
append using u, keep(q)
append using u, keep(q*)
append using u, keep(x)
list
append using nosuch
clear
append using u
* _merge by a key: codes 1 2 3, nokeep, sort checks, an existing _merge
clear
input id a
1 10
2 20
3 30
end
sort id
save m, replace
clear
input id b
2 200
3 300
4 400
end
sort id
save u, replace
clear
input id b
2 200
end
save unsorted, replace
use m, clear
_merge id using u
list
use m, clear
_merge id using u, nokeep
list
use m, clear
_merge id using u, _merge(src) keep(id)
list
use m, clear
sort a
_merge id using u
use m, clear
_merge id using unsorted
use m, clear
generate _merge = 0
_merge id using u
_merge id using u, _merge(from)
list from
* update and replace: codes 4 and 5
clear
input id x
1 .
2 3
3 3
end
sort id
save m, replace
clear
input id x
1 5
2 5
3 .
end
sort id
save u, replace
use m, clear
_merge id using u, update
list
use m, clear
_merge id using u, update replace
list
* repeated keys
clear
input id v
1 1
1 2
end
sort id
save mm, replace
clear
input id w
1 9
end
sort id
save uu, replace
use mm, clear
_merge id using uu, msginit
list
use mm, clear
_merge id using uu, uniqmaster
use uu, clear
_merge id using mm
list
use uu, clear
_merge id using mm, uniqusing
local s : sortedby
display c(k) " " c(N) " `s'"
* one to one: 3 and 5 observations
clear
set obs 3
generate a = _n
save m, replace
clear
set obs 5
generate b = 10 * _n
save u, replace
use m, clear
_merge using u
list
use m, clear
_merge using u, unique
list _merge
* postfile
postfile h byte a str10 b using r, replace
post h (200) ("abc")
post h (1)
post h (1) ("x")
use r, clear
list
postfile h a b using r2, every(2) replace
postutil describe h
postutil describe nosuch
post h (1) (2)
post h (3) (4)
post h (5) (6)
use r2, clear
count
postfile g double(x w) float y str3 z using r3, replace
postutil dir
post g (.b) (2) (1e40) ("abcdef")
postclose g
postfile g x using r3
postfile f x using r6, replace
post f (1) (2)
post f (1)
postfile f x using r6, replace
post f ("a")
postclose f
postfile k int(a a) using r4
postfile k a using r4, every(0)
postfile k a using r4, every(40000)
postutil describe k
post k 1
version 6
postfile k a using r5
post k 1
version 10
postutil clear
postutil dir
use r2, clear
list
use r3, clear
foreach v in x w y z {
    local t : type `v'
    display "`v' `t'"
}
list
* postfiles open at the end of a run are flushed and closed
local bin : environment NEXUM_BIN
shell printf "postfile h x using pexit\\npost h (7)\\npost h (8)\\n" | "`bin'" -q > /dev/null
use pexit, clear
list
