* whole-object comparisons and the scalar logical operators
lumo: 2 < .
lumo: . < .a
lumo: . == .a
lumo: (1,5) < (3,4)
lumo: (1,2) < (3,4)
lumo: (1,2) == (1,2,3)
lumo: (1,2) < (3,4,5)
lumo: 1 == 1 + 0i
lumo: 3 + 4i > 4
lumo: -6 > 3 + 4i
lumo: -4 >= 3 + 4i
lumo: "ab" < "abc"
lumo: "" < "a"
lumo: s = "a"; s < 1
lumo: s == 1
lumo: s != 1
* void operands: equal, and ordered only by the relations that admit equality
lumo: v = J(0,0,.); (v == v, v <= v, v >= v, v < v, v > v)
lumo: w = J(0,3,""); (w == w, w <= w, w < w)
* pointers compare by address and cannot be ordered
lumo: x = 1; p = &x; q = &x; p == q
lumo: y = 1; r = &y; p != r
lumo: p < q
lumo: p & 1
lumo: NULL & 1
* & and | take scalars; missing values are true
lumo: 0 | .
lumo: 2 & 0
lumo: (1,1) & 1
lumo: z = 1i; 1 & z
lumo: s | 1
* the truth reaches the conditional
lumo: n = 0; for (i = 1; i <= 5; i++) if (i != 3 & i < 5) n = n + i; n
