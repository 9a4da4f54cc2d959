* LU, Cholesky and pivoted QR over LAPACK, reached through lumo:
lumo: x=.; A=(2,0\0,4); r1=_luinv_la(A,x); B=(1,0\0,1e-14); r2=_luinv_la(B,x); Q=(4,2\2,3); _cholesky(Q); D=(1,2\2,1); _cholesky(D); r1==0 & A==(.5,0\0,.25) & r2==1 & B[1,1]==. & mreldif(Q,(2,0\1,sqrt(2)))<1e-15 & D==(.,0\.,.)
* the tolerance: absolute when negative, 1 when missing
lumo: C=(1,0\0,1e-14); _luinv_la(C,x,-1e-15), C[2,2]
lumo: C=(1,0\0,1e-14); _luinv_la(C,x,.)
lumo: S=(1,2\2,4); _luinv_la(S,x); S
* the solver gives A back empty
lumo: A=(1,2\2,4); B=(1\1); _lusolve_la(A,B); rows(A), cols(A); B
lumo: A=(2,1\1,3); B=J(2,0,.); _lusolve_la(A,B), rows(A)
lumo: A=(4,1\1,3); B=(1\2); _lusolve_la(A,B); mreldif(B,(1/11\7/11))<1e-15
capture noisily lumo: _lusolve_la((1,2\3,4),(1\2\3))
capture noisily lumo: _luinv_la((1,2,3\4,5,6),x)
* LU factors and row interchanges
lumo: A=(1,2\3,4\5,7); p=.; _lud2_la(A,p,x); p; x
lumo: A=(1,.\3,4); _lud2_la(A,p,x); A; p
* pivoted QR: forced columns, bad pivot vectors, too few rows
lumo: A=(1,2,30\3,4,1\5,6,2\7,8,1); tau=.; p=(0,0,1); _hqrdp_la(A,tau,p); p[1]
capture noisily lumo: A=(1,2,30\3,4,1\5,6,2\7,8,1); p=(0,2,0); _hqrdp_la(A,tau,p)
capture noisily lumo: p=(0,1); _hqrdp_la(A,tau,p)
capture noisily lumo: Z=J(0,3,.); _hqrdp_la(Z,tau,.)
lumo: A=(1,2,3\4,5,6\7,8,10\1,0,1\2,1,1); H=A; tau=.; p=.; _hqrdp_la(H,tau,p); Y=A; _hqrdmult(H,tau,Y,1); _hqrdmult(H,tau,Y,0); mreldif(Y,A)<1e-14
lumo: _hqrdq1(H,tau); mreldif(H'H,I(3))<1e-14
capture noisily lumo: _hqrdq1(H,(0,0))
* an illegal argument reaches the library, which reports it
capture noisily lumo: H=(1,2,3\4,5,6); t=(0,0,0); Y=(1\1); _hqrdmult(H,t,Y,0)
display _rc
* the reordering, exposed
lumo: X=(1,2,3\4,5,6); _testflopin(X); X
lumo: X=(1,2,3\4,5,6); _testflopout(X); X
capture noisily lumo: _testflopin("a")
