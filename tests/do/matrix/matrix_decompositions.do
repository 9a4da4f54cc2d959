* matrix svd, matrix symeigen and matrix cat
matrix A = (1, 2 \ 3, 4 \ 5, 6)
matrix rownames A = a b c
matrix colnames A = x y
matrix svd U w V = A
matrix list U
matrix list w
matrix list V
matrix R = U*diag(w)*V'
display mreldif(R, A) < 1e-14
* unsorted values, and a target named like the source
matrix B = (1, 0 \ 0, 3)
matrix svd U w B = B
matrix list w
matrix list B
matrix svd U w V = (1, 2)
matrix svd U w V = R'
matrix M = (1, . \ 3, 4)
matrix svd U w V = M
matrix svd U _b V = A
matrix svd U w V = nosuch
set matsize 10
matrix C = J(12, 10, 1)
matrix C = J(10, 10, 1)
matrix svd U w V = C
matrix C = J(10, 9, 1)
matrix svd U w V = C
display colsof(w)
* symmetric eigen decomposition
matrix S = (2, 1 \ 1, 2)
matrix rownames S = s1 s2
matrix symeigen X v = S
matrix list X
matrix list v
matrix symeigen X v = A
matrix symeigen X v = M
matrix S2 = (., 1 \ 1, 2)
matrix symeigen X v = S2
* joins by name
matrix G = (1, 2, 3 \ 4, 5, 6)
matrix rownames G = g1 g2
matrix colnames G = x y z
matrix H = (7, 8, 9)
matrix rownames H = h
matrix K = (10 \ 11)
matrix colnames K = k
matrix T = (1)
matrix cat X = G \ H
matrix list X
matrix cat X = G , K
matrix list X
matrix cat X = G'
matrix list X
matrix cat X = G , K' \ K'
matrix list X
matrix cat X = T , T \ T
matrix list X
matrix cat X = G \ (1)
matrix cat X = G \ K' , T
matrix list X
matrix cat X = G \ K' , H
matrix cat X = G ,
matrix cat X = G , nosuch
matrix cat X =
matrix cat _b = G
matrix list X
matrix dir
