* products, division and power
lumo: (1+2i)*(3+4i)
lumo: (2*3, . * 2, 1e200*1e200, 1/0, 2^10, .^2, -2^2, 2^-1)
lumo: "ab" * 2.9
lumo: 3 * "ab"
lumo: (-1 * "ab") + "|" + (. * "ab") + "|"
lumo: (1,2) * "ab"
lumo: s = "ab"; s * s
lumo: (1,2)^2
lumo: (1,2,3\4,5,6)*(1,2,3\4,5,6)
lumo: (1,.)*(1,0\0,1)
lumo: (1,2\3,.)*(1,2\3,4)
lumo: (1,2\3,4)*(5,6\7,8)
lumo: (1,2,3)*(4\5\6)
lumo: J(3,0,.)*J(0,2,.)
lumo: J(1,0,.)*J(0,1,.)
lumo: (1+2i)*(1,2)
lumo: (1,2\3,4)*(1i,0\0,1)
lumo: (2,4) / 2
lumo: 2 / (1,2)
lumo: (1+2i) / (3-4i)
lumo: (2+0i)^3
* the Kronecker product: block (i,j) is A[i,j] times B
lumo: (1,2\3,4) # (1,2,3\4,5,6)
lumo: (1,.) # (1i, 2)
lumo: (1e200, 2) # 1e200
