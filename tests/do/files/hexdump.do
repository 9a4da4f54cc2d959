* hexdump: the dump layout and the analysis report
program define mkbytes
    args name first last
    file open __f using `name', write binary replace
    forvalues i = `first'/`last' {
        file write __f %1bu (mod(`i', 256))
    }
    file close __f
end
mkbytes b40.bin 0 39
mkbytes b100.bin 0 99
file open f using a64.bin, write binary
file write f _dup(64) %1s "A"
file close f
hexdump b40.bin
hexdump a64.bin
hexdump b100.bin
hexdump b100.bin, from(17) to(40)
hexdump b100.bin, from(16) to(16)
capture noisily hexdump b100.bin, from(-1)
capture noisily hexdump b100.bin, to(1.5)
capture noisily hexdump b100.bin, from(40) to(10)
capture noisily hexdump nothere.bin
* three Windows lines of five characters
file open f using w.txt, write
forvalues i = 1/3 {
    file write f "abcde" _char(13) _char(10)
}
file close f
hexdump w.txt, analyze results
assert r(lnum) == 3 & r(lmin) == 6 & r(lmax) == 6 & r(eoleof) == 1 & r(filesize) == 21
assert r(c13) == 3 & r(c10) == 3 & r(c0) == 0 & r(c255) == 0 & "`r(format)'" == "ASCII"
* two Unix lines without a final line end; an empty file
file open f using u.txt, write
file write f "ab, c" _char(9) "d" _char(10) "e"
file close f
hexdump u.txt, analyze tabulate
file open f using empty.txt, write
file close f
hexdump empty.txt, analyze
* extended and binary bytes
mkbytes x200.bin 200 200
mkbytes x130.bin 130 130
hexdump x200.bin, analyze
hexdump x200.bin, noextended analyze
hexdump x130.bin, analyze
