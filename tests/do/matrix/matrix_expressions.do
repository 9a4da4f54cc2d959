* matrix expressions: operators, functions returning matrices, joins, subscripts
matrix input A = (1 2 \ 3 4)
matrix B = A*A' + I(2)
matrix list B
matrix K = A#B
matrix list K
matrix rownames A = a b
matrix colnames A = x y
matrix v = vec(A)
matrix list v
matrix d = diag((1,2,3))
matrix list d
matrix d1 = diag(A[1,1..1])
matrix list d1
matrix e = vecdiag(A)
matrix list e
matrix H = hadamard(A, B)
matrix list H
* joins, with names and with numbers made 1 x 1
matrix C = (A, B \ A, A)
matrix list C
matrix C = (1, 2 \ 3, 4)
matrix list C
matrix N = nullmat(nope), A
matrix list N
matrix N = nullmat(nope) \ nullmat(nope2)
matrix N = (A \ (1, 2, 3))
* subscripts
matrix E = A[1..2,"y"]
matrix list E
matrix E = A["b", 1...]
matrix list E
matrix E = A[2..1, 1]
matrix E = A[1, "nosuch"]
display A[2,1]
display A[3,1]
* conformability, missing values and division
matrix B2 = (1,2,3\4,5,6)
matrix C = B2*B2
matrix M = (1, ., 3) * (1 \ 2 \ 3)
matrix list M
matrix M = (1, ., 3) + (1, 2, 3)
matrix list M
matrix M = B2/0
matrix M = B2/.
matrix M = -B2*.5
matrix list M
matrix M = 2 + (3)
matrix list M
matrix M = .
matrix list M
version 7: matrix M = .
matrix J1 = J(2.5, 2, .)
matrix list J1
matrix J1 = J(0, 2, 1)
matrix J1 = I(0)
* decompositions and inverses
matrix S = (4, 2 \ 2, 3)
matrix L = cholesky(S)
matrix list L
matrix L = cholesky(A)
matrix L = cholesky((1, 2 \ 2, 4))
matrix R = corr(S)
matrix list R
matrix R = corr((0, 0 \ 0, 1))
matrix R = corr((., 0 \ 0, 1))
matrix W = sweep(S, 1)
matrix list W
matrix W = sweep((1,2,3\2,5,6\3,6,10), 2.6)
matrix list W
matrix W = sweep(S, 0)
matrix W = sweep((0, 1 \ 1, 0), 1)
matrix X = inv(S)
matrix list X
matrix X = inv((0, 1 \ 1, 0))
matrix list X
matrix X = inv((1, 2 \ 2, 4))
matrix X = inv((0, 0 \ 1, 1))
matrix Y = invsym((1, 2 \ 2, 4))
matrix list Y
matrix Y = invsym(A)
* results replace operands; failures leave the target and no temporaries
matrix A = A'
matrix list A
matrix A = A*(1, 2 \ 3, 4)*J(3,3,1)
matrix list A
matrix dir
