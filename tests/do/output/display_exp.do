* display: values of expressions under the default and given formats
display 2/3
display 2+2
display %9.2f 2+2
display %9.0g 123.456789 " " %9.0g .b " " %9.0g 1/0
display %13.0gc 123456789
display %21x 1
display %16H 1
display %10.0g 2/3 "|" 2/3 "|"
display length("abc") "|" ("ab"+"cd")
display %-6s ("a"+"b") "|" %~6s "ab" "|"
display _dup(2) 1+1 "|" 3 - 2
display = 10/4
