* cross products, cross products of deviations and the symmetric inverse
lumo: cross((1\1\1),(1e16\1\-1e16))==0 & quadcross((1\1\1),(1e16\1\-1e16))==1 & cross(2,(1,2\.,3\4,5))==(10,14) & cross(.,(1,2\3,4))==(0,0)
* no columns: the used rows, or the sum of their weights
lumo: E = J(4,0,.); cross(E,1,E,1), cross(E,1,(1\2\.\4),E,1)
* the same object with different flags: (p+1) x p by the general path
lumo: X = (1,2\3,4\.,5\6,0); cross(X,1,X,0)
* the symmetric path is exactly symmetric
lumo: X = runiform(50,4); C = cross(X,1,X,1); issymmetric(C) & C==C'
* a missing xc appends the constant; a missing 1 x 1 weight gives zeros
lumo: X = (1,2\3,4); cross(X,.,X,0)
lumo: X = (1,2\3,4); cross(X,.,X)
capture noisily lumo: cross((1,2\3,4),J(2,2,1),(1,2\3,4))
capture noisily lumo: cross((1,2\3,4),(1,2\3,4\5,6))
capture noisily lumo: cross((1,2\3,4),(1,2),(1,2\3,4),1)
capture noisily lumo: cross((1,2\3,4),"a")
* views give the numbers of the copied data, missing observations dropped
clear
set obs 6
generate a = _n
generate b = cond(_n==3, ., 10 - _n)
generate w = _n / 2
lumo: V = .; nx_view(V, ., ("a","b")); W = .; nx_view(W, ., "w"); D = nx_data(., ("a","b")); cross(V,1,W,V,1)==cross(D,1,nx_data(.,"w"),D,1) & quadcrossdev(V,1,(1,2),V,0,(3,4))==quadcrossdev(D,1,(1,2),D,0,(3,4))
lumo: V = .; nx_view(V, ., ("a","b")); cross(V,1,V,1)
* crossdev: the same object twice and a copy agree, the corner is N ex^2
lumo: X = (1,2\3,.\4,8\2,2); Y = X; x = (1,2); crossdev(X,x,X,x)==crossdev(X,x,Y,x)
lumo: X = (1,2\3,.\4,8\2,2); Y = X; x = (1,2,0.5); A = crossdev(X,1,x,X,1,x); A==crossdev(X,1,x,Y,1,x) & A[3,3]==3*0.25
lumo: X = (1,2\3,.\4,8\2,2); crossdev(X,(0,0),X,(0,0))==cross(X,X) & crossdev(X,1,(0,0),(1\2\3\4),X,0,(0,0))==cross(X,1,(1\2\3\4),X,0)
capture noisily lumo: X = (1,2\3,4); crossdev(X,0,(1,2,3),X,0,(1,2,3))
lumo: X = (1,2\3,4); crossdev(X,(1,.),X,(1,.))
capture noisily lumo: X = (1,2\3,4); crossdev(X,(1\2),X,(1\2))
* invsym
lumo: mreldif(invsym((1,1,2\1,1,2\2,2,5)),(5,0,-2\0,0,0\-2,0,1))<1e-12 & invsym(-1)==0
lumo: invsym((1,1,2\1,1,2\2,2,5),2)
capture noisily lumo: invsym((1,1,2\1,1,2\2,2,5),0)
capture noisily lumo: invsym((1,1,2\1,1,2\2,2,5),4)
capture noisily lumo: invsym((1,1,2\1,1,2\2,2,5),(1,1))
capture noisily lumo: invsym((1,1,2\1,1,2\2,2,5),(1,2\3,1))
lumo: invsym((1,.\.,2))
lumo: A = (4,2,0.6\2,5,1\0.6,1,3); B = A; B[2,1] = 99; invsym(B)==invsym(A) & mreldif(invsym(A,(3,1))*A,I(3))<1e-14
lumo: A = (4,2\2,3); _invsym(A); mreldif(A,(3,-2\-2,4)/8)<1e-15
