* matrix svd: U, w and V to the bit, for a random 300 x 299 matrix, one with repeated and zero
* columns (rank-deficient), a column of negative numbers (the sign convention), a diagonal one,
* a single column and a 1 x 1. Each shows some elements and the column sums of U and V, each
* sum of every element of its column in order.
set matsize 400
set seed 11
matrix R = matuniform(300, 299)
matrix D = R[1..60, 1..20]
matrix D = D[1..., 1..2], D[1..., 1], D[1..., 4..6], J(60, 1, 0), D[1..., 8..20]
matrix N = -R[1..50, 1..10]
matrix G = diag((3, -2, 0, 1e-300, 1e300))
matrix C = R[1..40, 5]
matrix O = (-7)
foreach m in R D N G C O {
    matrix svd U w V = `m'
    local r = rowsof(U)
    local c = colsof(U)
    matrix su = J(1, `r', 1) * U
    matrix sv = J(1, `c', 1) * V
    foreach j of numlist 1/`c' {
        if `j' <= 4 | `j' > `c' - 2 | mod(`j', 37) == 0 {
            display "`m' `j' w " %21x w[1, `j'] " U " %21x U[`r', `j'] " " %21x su[1, `j'] " V " %21x V[1, `j'] " " %21x sv[1, `j']
        }
    }
}
