* vec() and # name each block alike for a literal and a stored matrix
matrix V = vec((1,2\3,4))
matrix list V
matrix K = (1,2\3,4)#(5,6)
matrix list K
matrix A = (1,2\3,4)
matrix S = vec(A)
assert "`: rownames V'" == "`: rownames S'"
assert "`: roweq V'" == "`: roweq S'"
matrix B = (5,6)
matrix K1 = A#B
matrix K2 = (1,2\3,4)#(5,6)
assert "`: rownames K1'" == "`: rownames K2'"
assert "`: colfullnames K1'" == "`: colfullnames K2'"
* named operands keep their names
matrix rownames A = a b
matrix colnames A = x y
matrix W = vec(A)
matrix list W
matrix K = A#(1\2)
matrix list K
