* _robust(): design-based covariance of weighted score totals
lumo: E = J(0,0,.); one = J(4,1,1); s = (1\2\3\4); V = 0; info = .; ps = .; pt = .; ns = .; nsg = .; nc = .
lumo: for (q = 0; q <= 2; q++) { _robust(V,E,E,info,ps,pt,ns,nsg,nc,s,one,1,J(0,1,.),one,one,0,1,E,E,E,E,0,q); V; }
lumo: info
capture noisily lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,s,one,1,J(0,1,.),one,one,3,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,J(0,1,.),one,1,J(0,1,.),one,one,0,1,E,E,E,E,0,0)
display _rc
* a regression's scores: observations, then clusters
lumo: one = J(5,1,1); X = ((1\2\3\4\5),one); r = (.8\-1.2\.8\-1.2\.8); V = 0
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,r,X,2,J(0,1,.),one,one,0,1,E,E,E,E,0,2); mreldif(V, (256/3,24\24,8)) < 1e-14
lumo: D = (.1,-.3\-.3,1.1); round(D*V*D, 1e-8)
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,r,X,2,J(0,1,.),one,one,0,1,E,E,(1\1\2\2\3),E,0,2); mreldif(V, (48.64,9.6\9.6,1.92)) < 1e-14
lumo: round(D*V*D, 1e-8)
* strata, units, weights and fpc
clear
set obs 10
generate str = cond(_n <= 4, 1, cond(_n <= 8, 2, 3))
generate u = ceil(_n/2)
generate w = cond(_n <= 4, cond(mod(_n,2), 1, 2), cond(_n <= 8, cond(mod(_n,2), 3, 1), 2))
generate y = _n
lumo: one = J(8,1,1); S = nx_data((1,8), "str"); U = nx_data((1,8), "u"); W = nx_data((1,8), "w"); Y = nx_data((1,8), "y")
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,one,1,J(0,1,.),one,W,0,1,E,S,U,E,0,1); V, info
lumo: for (f = 1; f <= 3; f++) { F = (.5, 4, 2)[f]; _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,one,1,J(0,1,.),one,W,0,1,J(8,1,F),S,U,E,0,1); V, nc; }
capture noisily lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,one,1,J(0,1,.),one,W,0,1,J(8,1,1.5),S,U,E,0,1)
display _rc
* every row through views; stratum 3 has one unit
lumo: one = J(10,1,1); nx_view(S, ., "str"); nx_view(U, ., "u"); nx_view(W, ., "w"); nx_view(Y, ., "y")
lumo: for (m = 0; m <= 3; m++) { _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,one,1,J(0,1,.),one,W,0,1,E,S,U,E,m,1); round(V, 1e-4), info; }
* two stages with population counts: the second stage weighted by the first's sampling fraction
lumo: one = J(6,1,1); y = (1\-2\3\-1\0\-1)
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,y,one,1,J(0,1,.),one,one,0,2,(J(6,1,10),J(6,1,4)),E,(1\1\2\2\3\3),E,0,0); reldif(V, 6.15) < 1e-14, ns, nc
* unweighted poststrata: each row stands for its poststratum's size over the rows
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,y,one,1,J(0,1,.),one,one,0,1,E,E,E,((1\1\2\2\2\1),(10\10\20\20\20\10)),0,0); reldif(V, 11800/27) < 1e-14, ps, pt
capture noisily lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,y,one,1,J(0,1,.),one,one,0,1,E,E,E,((0\1\2\2\2\1),(10\10\20\20\20\10)),0,0)
