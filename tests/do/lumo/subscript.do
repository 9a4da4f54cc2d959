* list subscripts
lumo: x = (1,2,3\4,5,6\7,8,9)
lumo: x[(3\1),(2,2)]
lumo: x[.,.] == x
lumo: x[2,.]
lumo: x[.,3]
lumo: x[2.9,1]
lumo: x[0,1]
lumo: x[4,1]
lumo: x[(1,.),1]
lumo: i = "a"; x[i,1]
lumo: x[(1,2\3,4),1]
lumo: x[(1,2\3,4)]
lumo: rows(x[J(0,1,.),.]), cols(x[J(0,1,.),.])
lumo: v = (1,2,3); (cols(v[J(1,0,.)]), rows((1\2)[J(1,0,.)]))
lumo: s = 7; s[(1,1,1)]
lumo: ("a","b","c")[(3,1)]
lumo: v = (1,2); v[(2,1)] = v; v
lumo: v[(1,2,3)] = 0
lumo: v = (1,2,3); v[(1,2,3)] = (7,8,9); v
lumo: v[(1,2)] = (1\2)
lumo: v[2] = 5; v[3] = "a"
lumo: v
lumo: z = (1i, 2i); z[1] = 3; z[2] = .; z
lumo: x[2,.] = (0,0,0); x[.,1] = (-1\-2\-3); x
lumo: x[2,.] = (0,0)
lumo: x[(1,3),(1,3)] = (10,20\30,40); x
