* the matrix command: input, listing, directory, names, substitution, renaming, dropping
matrix dir
matrix input A = (1 2 \ 3 4)
matrix list A
matrix dir
matrix input B = (1,2\3)
matrix input B = (1,x)
matrix input B = (.a, .z \ -1.5e1 +3)
matrix list B
matrix list B, nodotz noheader
matrix S = (4, 2 \ 2, 3)
matrix list S
matrix list S, nohalf noblank
matrix list S, nonames format(%6.2f) title(a title)
matrix list S, format(%6.2q)
matrix list nosuch
matrix list e(b)
* names: the last item fills the rest, too many items change nothing
matrix G = (1,2,3\4,5,6\7,8,9)
matrix rownames G = x
matrix rownames G = a b c d
matrix colnames G = first a_rather_long L.y
matrix coleq G = eq1 eq1 eq2
matrix roweq G = "one"
matrix list G
matrix rownames nosuch = a
matrix rownames G a
* element substitution
matrix A[2,3] = 5
matrix A[0,1] = 5
matrix A[1,2] = 9
matrix A[2,2] = (7)
matrix list A
matrix T = J(3,3,0)
matrix T[1,1] = A
matrix T[2,2] = A
matrix T[3,3] = A
matrix list T
matrix S = J(2,2,4)
matrix S[2,2] = 7
matrix list S
display issym(S)
matrix S[1,2] = 8
matrix list S
matrix nosuch[1,1] = 2
* renaming and dropping
matrix rename A _b
matrix rename A e(b)
matrix rename A r(b)
matrix rename A T
matrix rename A T, replace
matrix rename A T2
matrix list T
matrix drop T nosuch
matrix drop
matrix drop T
matrix dir
matrix drop _all
matrix dir
* subcommands
matrix bogus
matrix list
matrix define
matrix def Q = 2
matrix list Q
matrix Q = (1, 2) junk
scalar Q = 3
matrix dir
matrix Q = Q
matrix list Q
* the constraint matrix of the saved results
mat_put_rr nosuch
matrix Rr = (1, 0, 0)
mat_put_rr Rr
matrix Rr = (1, ., 0)
mat_put_rr Rr
* forms of command versions up to 5: extraction and joins with an absent left side
matrix A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
matrix rownames A = a b c
matrix coleq A = e1 e1 e2
version 5: matrix B = A[2..., "e1:"]
matrix list B
version 5: matrix B = A[., 3]
matrix list B
version 5: matrix B = A["b".."c", 1..2]
matrix list B
version 5: matrix B = A[3..2, 1]
version 5: matrix B = A[1, 1] junk
version 5: matrix N = nosuch , A
matrix list N
version 5: matrix N = nosuch \ A
