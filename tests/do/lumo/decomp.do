* singular value decompositions, the generalized inverse and eigensystems, reached through lumo:
lumo: A=(3,0\0,-4); w=.; V=.; _svd_2(A,w,V); w==(3,4) & V==(-1,0\0,1) & A==(-1,0\0,-1)
capture noisily lumo: _svd_2(A,A,V)
capture noisily lumo: _svd_2((1,2,3),w,V)
capture noisily lumo: _svd_2((1\.),w,V)
lumo: S=(2,1\1,2); X=.; L=.; r=_symeigen_la(1,S,X,L); r==0 & mreldif(L,(1,3))<1e-14 & rows(S)==0
lumo: S=(2,1\1,2); r=_symeigen_la(0,S,X,L); L; rows(S), cols(S)
lumo: A=(0,-1\1,0); _eigen_la(1,A,X,L,0,0); L; X[,2]==conj(X[,1])
lumo: A=(0,-1\1,0); _eigen_la(2,A,X,L,0,0); rows(L), cols(L); mreldif(X*(0,-1\1,0), (L[1]*X[1,.] \ L[2]*X[2,.]))<1e-14
lumo: A=(1,.\3,4); _eigen_la(1.4,A,X,L,0,0); X; L
lumo: A=(2,0\0,3); rc=1; _eigen_la(0,A,X,L,rc,0); rc
capture noisily lumo: _eigen_la(1,(1,2,3),X,L,0,0)
capture noisily lumo: A=(1,0\0,1); _eigen_la(1,A,A,L,0,0)
lumo: A=J(0,3,.); s=.; r=_svd_la(A,s); r, rows(s), cols(s), rows(A), cols(A)
capture noisily lumo: A=(1,2,3\4,5,6); Vt=.; _svd_la(A,s,Vt)
lumo: A=(1,2\3,.); r=_svd_la(A,s); r; s; rows(A)
lumo: A=(3,0\0,-4\0,0); _svd_la(A,s,Vt); s; A; Vt
lumo: A=(1,2\2,4\3,6); M=ginvr(A); rows(M), cols(M); mreldif(A*M*A,A)<1e-14
lumo: _ginvEditVal=2; M=ginvr(A); M
lumo: rows(ginvr(J(0,0,.))), cols(ginvr(J(0,0,.)))
capture noisily lumo: ginvr((1,2,3))
* the issue's whole check, now that the Fourier transform and the Halton sequences are in
lumo: A=(3,0\0,-4); w=.; V=.; _svd_2(A,w,V); h=C((0,1,0,0)); _fft(h); g=h; _invfft(g); w==(3,4) & V==(-1,0\0,1) & A==(-1,0\0,-1) & mreldif(h,(1,1i,-1,-1i))<1e-15 & Im(g)==(0,0,0,0) & mreldif(g,C((0,1,0,0)))<1e-15 & ghalton(3,2,0)==(.5\.25\.75)
