* _svy(): weighted totals, means and ratios by group with their design-based covariance
lumo: E = J(0,0,.); b = .; V = 0; info = .; ec = .; oc = .; np = .; ps = .; pt = .; sw = .; sp = .; ns = .; nsg = .; nc = .
lumo: one = J(4,1,1); y = (1\2\3\4); Vs = E; Vss = E
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0); b, V, oc, np, ec
lumo: info
lumo: rows(Vs), rows(Vss)
lumo: Vs = 0; Vss = 0; _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0); Vs, Vss
* only the estimates: V and Vsrs without rows
lumo: V = E; Vs = E; _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0); b, rows(V); info
* kind: its integer part, 1 to 3; the stratum factor only with totals
lumo: V = 0; Vs = E
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,0,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,4,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0)
display _rc
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2.5,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0); b, V
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,1)
display _rc
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,y,J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,.); b, V
* a ratio whose denominator totals 0
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,3,(y,J(4,1,0)),J(0,1,.),one,J(0,2,.),0,one,1,E,E,E,E,0,0); b, ec, V
* rows 1-8: two strata of two clusters; groups alternate
clear
set obs 10
generate str = cond(_n <= 4, 1, cond(_n <= 8, 2, 3))
generate u = ceil(_n/2)
generate w = cond(_n <= 4, cond(mod(_n,2), 1, 2), cond(_n <= 8, cond(mod(_n,2), 3, 1), 2))
generate y = _n
generate g = 2 - mod(_n, 2)
lumo: S = nx_data((1,8), "str"); U = nx_data((1,8), "u"); W = nx_data((1,8), "w"); Y = nx_data((1,8), "y"); g = nx_data((1,8), "g")
lumo: for (k = 1; k <= 2; k++) { _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,k,Y,J(0,1,.),g,J(0,2,.),0,W,1,E,S,U,E,0,0); b; V; }
lumo: info
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,3,(Y,g),J(0,1,.),J(8,1,1),J(0,2,.),0,W,1,E,S,U,E,0,0); b, V
* a third group whose rows weigh 0, alone in stratum 3; two variables
replace g = 3 in 9/10
replace w = 0 in 9/10
lumo: nx_view(S, ., "str"); nx_view(U, ., "u"); nx_view(W, ., "w"); nx_view(g, ., "g"); Y = nx_data(., ("y", "str")); Vs = 0; Vss = 0; smp = J(10,1,1)
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,smp,g,J(0,2,.),0,W,1,E,S,U,E,0,0); b \ ec \ oc \ np
lumo: V; Vs; Vss
lumo: info; smp'
* a missing group, or one below 1, is outside every group
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,(1\2\3\4),J(0,1,.),(1\.\0\1.5),J(0,2,.),0,one,1,E,E,E,E,0,0); b, oc, info[2]
* failures
lumo: G = (1\1\1\1)
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,3,(y,y,y),J(0,1,.),G,J(0,2,.),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,y,J(0,1,.),(0\.\0\0),J(0,2,.),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,J(0,1,.),J(0,1,.),J(0,1,.),J(0,2,.),0,J(0,1,.),1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,((1\0\1\2),one),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,J(0,2,.),0,one,1,E,E,E,((1\.\1\2),J(4,1,10)),0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,((1\1\2\2),(1\-1\1\1)),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,((1\1\2\2),(1\2\1\1)),0,one,1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,J(0,2,.),0,(one,one),1,E,E,E,E,0,0)
display _rc
capture noisily lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,y,J(0,1,.),G,J(0,2,.),0,one,1,E,E,E,E,4,0)
display _rc
* a stratum with one cluster, by singleton mode: 0 clears the covariance
replace w = 2 in 9/10
replace g = 1 in 9/10
lumo: for (m = 0; m <= 3; m++) { _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,E,g,E,0,W,1,E,S,U,E,m,0); round(V, 1e-8); info[9], nsg; }
* standardization: group 2 lies in standard stratum 1 only and has no weight of its own
generate s = cond(inlist(_n, 3, 7), 2, 1)
generate double sw = cond(g == 2, 0, cond(s == 1, .7, .3))
lumo: D = nx_data((1,8), ("s", "sw")); Y = nx_data((1,8), "y"); g = nx_data((1,8), "g"); W = nx_data((1,8), "w"); S = nx_data((1,8), "str"); U = nx_data((1,8), "u")
lumo: for (k = 0; k <= 1; k++) { _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,E,g,D,k,W,1,E,S,U,E,0,0); b; sw; sp; round(V, 1e-8); }
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,3,(Y,W),E,g,D,1,W,1,E,S,U,E,0,0); b; V
* poststrata: the adjusted weights' totals, and rows outside every group still score
lumo: P = ((1\1\2\2\1\1\2\2), J(8,1,20)); g0 = (1\0\1\0\1\0\1\0)
lumo: _svy(b,V,Vs,Vss,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,1,Y,E,g0,E,0,W,1,E,S,U,P,0,0); b, V, np, ps, pt
