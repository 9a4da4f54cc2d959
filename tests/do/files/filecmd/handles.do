* file handles: opening, listing, seeking, byte order, temporary names and errors
file query
display r(N)
file close _all
file open h using w.txt, write
file query
* (debug prints the descriptor, which depends on what the run inherited)
quietly file debug h
capture noisily file debug h extra
file write h _dup(700) "a"
file seek h query
display r(loc)
file close h
capture noisily file open h using w.txt, write
capture noisily file open h using w.txt, read replace
capture noisily file open h using w.txt, read text binary
capture noisily file open h using w.txt
capture noisily file open _all using w.txt, read
capture noisily file open 1x using w.txt, read
capture noisily file open h using nothere.txt, read
file open h using w.txt, read
capture noisily file open h using w.txt, read
capture noisily file write h "x"
capture noisily file set h byteorder hilo
capture noisily file set h byteorder 3
capture noisily file close nothere
capture noisily file close h extra
capture noisily file bogus
file close h
* read-write: 3 bytes read, 2 written at offsets 3 and 4
file open h using rw.bin, read write binary
file write h %10s "0123456789"
file seek h tof
file read h %3s a
file write h %2s "XY"
file seek h query
display r(loc)
file seek h eof
display r(loc)
capture noisily file seek h 11
file seek h 10
display r(loc)
capture noisily file seek h -1
file close h
type rw.bin
* append: output goes to the end and no seek is allowed
file open h using rw.bin, write append
file write h "END"
capture noisily file seek h 3
capture noisily file seek h query
file close h
type rw.bin
* a temporary-named handle closes with its program; an ordinary one and an outer one stay
program define inner
    tempname t
    file open `t' using w.txt, read
    file query
end
program define outer
    tempname t
    file open `t' using w.txt, read
    file open keep using w.txt, read
    inner
    file query
end
outer
file query
file close _all
file query
display r(N)
