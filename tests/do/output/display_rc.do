* display: return codes of bad input, levels under quietly, _request
capture display _char(0)
display _rc
capture display _char(256)
display _rc
capture display _skip(401)
display _rc
capture display _column "x"
display _rc
capture display _dup(-1) "x"
display _rc
capture display _newline(2
display _rc
capture display as foo "x"
display _rc
capture display in
display _rc
capture display %zz 1
display _rc
capture display %9.2ec 1
display _rc
capture display %~9.2f 1
display _rc
quietly display "hidden"
quietly display as error "shown"
quietly display as err "shown" as result " hidden"
display _request(answer) "x"
the typed answer
display "[$answer]"
display _request(answer)
   padded answer   
display "[$answer]"
di_g "di_g is off"
display "a" _continue
display "b"
display as text "{res}markup"
display _asis "{res}literal"
display "1" _n "2" _newline(0) "3"
