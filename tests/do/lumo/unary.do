* transpose, not, minus, ranges, range subscripts and the pointer cast
lumo: (1+2i)'
lumo: (1,2,3\4,5,6)'
lumo: (1+2i, 3-4i \ 5, 6+1i)'
lumo: x = (1,2,3\4,5,6); y = x'; x; y
lumo: (!0, !5, !.)
lumo: s = "a"; !s
lumo: x = "a"; -x
lumo: -(1,.a)
lumo: -(1-2i)
lumo: 3..1
lumo: 1.5..4
lumo: 1::3
lumo: (2..2, 1..1.5, . .. 3)
lumo: 0..3e9
lumo: 1..(1,2)
lumo: x = 5; (pointer) x
lumo: x = (1,2,3\4,5,6\7,8,9)
lumo: x[|2,3|]
lumo: x[|.,3|]
lumo: x[|1,1\2,.|]
lumo: x[|2.9,1|]
lumo: x[|0.5,1|]
lumo: x[|4,1|]
lumo: x[|2|]
lumo: v = (1,2,3); v[|3\2|]
lumo: v[|2\3|]
lumo: x[|1,1\2,2|] = (0,0\0,0); x
lumo: x[|1,1\2,2|] = 0
