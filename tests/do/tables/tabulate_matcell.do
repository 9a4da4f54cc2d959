* matcell() and matrow() leave matrices the matrix commands read
clear
input x
1
2
2
3
end
tabulate x, matcell(A) matrow(B)
assert rowsof(A) == 3 & colsof(A) == 1
assert el(A,1,1) == 1 & el(A,2,1) == 2 & el(A,3,1) == 1
assert el(B,1,1) == 1 & el(B,2,1) == 2 & el(B,3,1) == 3
matrix C = A'*B
assert el(C,1,1) == 1*1 + 2*2 + 1*3
