* filefilter: replacement, backslash codes, refusals; the target survives a failure
program define mkfile
    args name text
    file open __f using `name', write replace
    file write __f `text'
    file close __f
end
program define same
    args a b
    file open __a using `a', read binary
    file open __b using `b', read binary
    while 1 {
        file read __a %1bu x
        local ea = r(eof)
        file read __b %1bu y
        assert `ea' == r(eof)
        if `ea' continue, break
        assert x == y
    }
    file close __a
    file close __b
end
mkfile aaa.txt `""aaa""'
filefilter aaa.txt b.txt, from(aa) to(b)
assert r(occurrences) == 1 & r(bytes_from) == 2 & r(bytes_to) == 1
mkfile want.txt `""ba""'
same b.txt want.txt
* from() given as codes; deleting; the empty pattern copies
mkfile abc.txt `""ABCA" _char(13) _char(10) "xA" _char(13) _char(10)"'
mkfile want.txt `""BBCB" _char(10) "xB" _char(10)"'
filefilter abc.txt t1.txt, from(\065d) to(B)
filefilter t1.txt t2.txt, from(\M\U) to(\U)
same t2.txt want.txt
filefilter abc.txt t3.txt, from(\41h) to(B)
filefilter t3.txt t4.txt, from(\W) to(\n)
same t4.txt want.txt
filefilter abc.txt t5.txt, from(A) to()
assert r(occurrences) == 3 & r(bytes_to) == 0
filefilter abc.txt t6.txt, from() to(x)
assert r(occurrences) == 0 & r(bytes_from) == 0
same t6.txt abc.txt
* an occurrence across the 3,072-byte and 65,536-byte boundaries
file open f using long.txt, write
file write f _dup(3071) "." "ab" _dup(62461) "." "ab" "."
file close f
filefilter long.txt t7.txt, from(ab) to(x)
assert r(occurrences) == 2
* a long to() for every byte
file open f using k.txt, write
file write f _dup(3000) "q"
file close f
local big
forvalues i = 1/100 {
    local big `big'zzzzzzzzzz
}
filefilter k.txt t8.txt, from(q) to(`big')
assert r(occurrences) == 3000
hexdump t8.txt, analyze results
assert r(filesize) == 3000000 & r(c122) == 3000000
* refusals leave the target as it was
mkfile keep.txt `""kept""'
capture noisily filefilter aaa.txt keep.txt, from(a) to(b)
assert _rc == 602
capture noisily filefilter aaa.txt aaa.txt, from(a) to(b) replace
assert _rc == 602
capture noisily filefilter aaa.txt ./aaa.txt, from(a) to(b) replace
assert _rc == 602
capture noisily filefilter aaa.txt keep.txt, from(\4ah) to(b) replace
assert _rc == 198
mkfile want.txt `""kept""'
same keep.txt want.txt
capture noisily filefilter aaa.txt keep.txt, from(\X) to(b) replace
capture noisily filefilter aaa.txt keep.txt, from(\L) to(b) replace
capture noisily filefilter aaa.txt keep.txt, from(a\) to(b) replace
capture noisily filefilter aaa.txt keep.txt, from(\256d) to(b) replace
capture noisily filefilter aaa.txt keep.txt, to(b) replace
capture noisily filefilter aaa.txt keep.txt, from(b) replace
capture noisily filefilter nothere.txt keep.txt, from(a) to(b) replace
capture noisily filefilter aaa.txt keep.txt, from(a) to(b) bogus
same keep.txt want.txt
filefilter aaa.txt keep.txt, from(\BS\LQ\RQ\Q\$\t\r\n) to(b) replace
assert r(bytes_from) == 8
