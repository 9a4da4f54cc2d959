* elementwise (colon) operators
lumo: (1,2,3) :+ 10
lumo: 10 :+ (1,2,3)
lumo: (1,2\3,4) :+ (10,20)
lumo: (1,2\3,4) :+ (10\20)
lumo: (1,2,3) :+ (1\2)
lumo: (1,2) :+ (1\2)
lumo: rows(J(0,3,.) :+ (1,2,3)), cols(J(0,0,.) :+ 1)
lumo: J(0,0,.) :+ J(0,5,.)
lumo: (1,.,3) :< 2
lumo: (1 :/ 0, 0 :/ 0, . :+ 1, .a :* 0, . :== ., . :> 1e300, . :& 0, . :| 0)
lumo: (-8) :^ (1/3)
lumo: (-8 + 0i) :^ (1/3)
lumo: (1+2i) :* (3+4i)
lumo: ((1+2i) :== (1+2i), 1 :== (1+2i), (. + 1i) :== (. + 2i))
lumo: z = 1+2i; z :< 1
* strings
lumo: ("a","b") :+ "x"
lumo: 3 :* "ab"
lumo: "ab" :* 3
lumo: 2.5 :* "ab"
lumo: -1 :* "ab"
lumo: . :* "ab"
lumo: "ab" :< "abc"
lumo: s = "ab"; s :< 1
lumo: s :- s
lumo: s :* s
