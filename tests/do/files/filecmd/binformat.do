* binary formats in both byte orders against bytes made by Python's struct (make_golden.py)
program define cmpfiles
    args a b
    file open __fa using `a', read binary
    file open __fb using `b', read binary
    local n 0
    while 1 {
        file read __fa %1bu x
        local ea = r(eof)
        file read __fb %1bu y
        local eb = r(eof)
        assert `ea' == `eb'
        if `ea' continue, break
        assert x == y
        local ++n
    }
    file close __fa
    file close __fb
    assert `n' > 50
end
local d : env NEXUM_TESTDIR
foreach order in hilo lohi {
    file open b using `order'.bin, write binary
    file set b byteorder `order'
    file write b %1bu (300) %1bs (-200) %2bu (-5) %1b (.) %2b (.) %4b (.)
    file write b %2b (-300) %4b (70000) %4bu (5e9) %4bs (-3e9) %2bu (65535.9) %2bs (.)
    file write b %4z (1.5) %8z (0.1) %3s "abcdef" %6s ("a"+"b") _dup(3) %2b (258)
    file close b
    cmpfiles `order'.bin "`d'/binformat_`order'.bin"
    * read back: the conversions invert, strings stop at their first zero byte
    file open b using `order'.bin, read binary
    file set b byteorder `order'
    file read b %1bu a %1bs b %2bu c %1b d %2b e %4b f %2b g %4b h %4bu i %4bs j %2bu k %2bs l
    assert a == 255 & b == -127 & c == 0 & d == . & e == . & f == . & g == -300 & h == 70000
    assert i == 4294967295 & j == -2147483647 & k == 65535 & l == 32767
    file read b %4z m %8z n %3s s1 %6s s2
    assert m == 1.5 & n == 0.1 & "`s1'" == "abc" & "`s2'" == "ab"
    file read b %2b o %2b p %2b q
    assert o == 258 & q == 258 & r(eof) == 0
    * past the end: the value is missing and r(eof) is 1
    file read b %4b z
    assert z == . & r(eof) == 1
    file close b
}
* a short read at the end gives missing and eof
file open b using short.bin, write binary
file write b %2b (7)
file close b
file open b using short.bin, read binary
file read b %4b z
assert z == . & r(eof) == 1
file close b
* formats that are not binary formats
foreach f in %3z %8b %2bx %0s %4 %4b(1) {
    file open b using bad.bin, write binary replace
    capture file write b `f' (1)
    assert _rc == 198
    file close b
}
file open b using bad.bin, write binary replace
capture file write b %4b ("x")
assert _rc == 109
capture file write b %4s (1)
assert _rc == 109
capture file write b %4b 1
assert _rc == 198
file close b
file open b using bad.bin, read binary
capture file read b x
assert _rc == 198
file close b
