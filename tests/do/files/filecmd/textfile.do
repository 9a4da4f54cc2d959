* text writes and line reads
file open t using t.txt, write
file write t "ab" _skip(2) (12) %5.0f (12) _n
file write t (1+1) _dup(3) "x" _char(65) _tab(2) "|" _col(20) "c" _n(2)
file write t %~5s ("ab") "|" %-5s ("ab") "|" %5s ("abcdefg") "|" %5s ("ab") _n
file write t _dup(0) "x" "y" _n (3) _dup(2) _dup(3) "z" _newline
file write t "abcdefg" _dup(3) _col(5) "x" _n
file write t `"compound "quoted""' _page _n(-1) "|"
capture noisily file write t _skip (3)
capture noisily file write t _char(256)
capture noisily file write t _dup(-1) "x"
capture noisily file write t _col
capture noisily file write t stray
capture noisily file write t "unbalanced
file close t
type t.txt
* line ends of every kind, then end of file
file open t using e.txt, write binary
file write t %1s "a" %1s "`=char(13)'" %1s "`=char(10)'" %1s "b" %1s "`=char(13)'" %1s "c" %1s "`=char(10)'" %1s "d"
file close t
file open t using e.txt, read
forvalues i = 1/5 {
    file read t line
    display `"[`line'] `r(status)' `r(eof)'"'
}
file close t
* a CR LF pair across the 512-byte buffer boundary is one line end
file open t using s.txt, write
file write t _dup(511) "a" _n _dup(3) "b" _n
file close t
filefilter s.txt x.txt, from(\U) to(\W)
file open t using x.txt, read
file read t line
local n : length local line
display "`n' `r(status)'"
file read t line
display `"`line' `r(status)'"'
file read t line
display `"`r(status)' `r(eof)'"'
file close t
* reading a text handle with a binary format fails in the name check
file open t using x.txt, read
capture noisily file read t %4b x
file close t
