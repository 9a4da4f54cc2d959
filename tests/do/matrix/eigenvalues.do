* matrix eigenvalues: results with their names, refusals, and no working matrices left.
matrix input A = (0 1 \ -1 0)
matrix colnames A = x y
matrix eigenvalues re im = A
matrix list re
matrix list im
matrix dir
* a real matrix: the imaginary parts are 0; a symmetric one is read as stored
matrix T = (2, 0, 0 \ 0, 3, 4 \ 0, 4, -3)
matrix eigenvalues re im = T
matrix list re
matrix list im
matrix S = (2, 1 \ 1, 2)
matrix S = (S + S')/2
matrix eigenvalues re im = S
matrix list re
* the result may replace the matrix itself
matrix eigenvalues S im = S
matrix list S
* refusals
matrix B = (1, 2, 3 \ 4, 5, 6)
capture noisily matrix eigenvalues re im = B
display _rc
matrix C = (1, . \ 2, 3)
capture noisily matrix eigenvalues re im = C
display _rc
capture noisily matrix eigenvalues re im = nosuch
display _rc
capture noisily matrix eigenvalues re im C
display _rc
capture noisily matrix eigenvalues re = C
display _rc
capture noisily matrix eigenvalues re im = C, x
display _rc
capture noisily matrix eigen re im = A
display _rc
matrix eigenval re im = A
matrix dir
