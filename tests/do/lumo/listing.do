* how a value that is not assigned is listed
set linesize 79
lumo: (1,2,3\4,5,6)
lumo: (1,2\2,3)
lumo: (1\2\3)
lumo: (1,2,3)
lumo: 1 \ (2+3i)
lumo: (1, 2i, -2i, 1-2i, 1+2i)
lumo: J(0, 3, .)
lumo: J(10, 1, 7)
lumo: ("a", "bb" \ "ccc", "d")
lumo: ("a", "b" \ "b", "c")
lumo: (1+2i, 3 \ 3, 4)
lumo: (1+2i, 3-1i \ 3+1i, 4)
lumo: (. \ .a)
* wider than the line: blocks of columns, borders only at the ends
lumo: (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)
* no column fits: element by element
set linesize 40
lumo: ("a", "12345678901234567890123456789012345678901234567890" \ "b", "c")
set linesize 79
* joins that fail at run time
lumo: (1\2) , (3\4\5)
lumo: s = ("a", "b"); r = (1, 2)
lumo: s \ r
lumo: r , s
lumo: s \ ("c", "d")
