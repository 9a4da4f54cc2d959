* display: texts, numbers under formats, and the layout directives
display 4
display .6666666666666666
display %9.0g 123.456789
display %13.0gc 123456789
display %21x 1
display %16H 1
display %9.0g .b
display %9.2f 4
display _dup(3) "ab"
display _dup(2) _dup(3) "x"
display _skip(-2) "x"
display %-6s "ab" "|"
display %~6s "ab" "|"
display %6.2f "ab"
display "a",,"b"
display "a","b"
display _asis "ab" _col(6) "x" _skip(2) "y"
display `"a "quoted" b"' "|"
display _quote "q" _quote
display "line1" _n(2) "line3"
display as error "red" as text " text" in yellow " result"
display %5s 12 "|" = 3 "|" -3
display %td 0 " " %tq 0 " " %tc 0
di_g "not shown"
