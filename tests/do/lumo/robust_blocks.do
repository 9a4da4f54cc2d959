* _robust() on more rows than one read block of a view: views give the arrays' results to the
* bit (block boundaries inside units and strata, a singleton stratum, two stages, poststrata,
* frequency weights, the SRS matrices), and a stratum whose unit totals or rows outgrow the room
* kept for them (its rows read again) gives what the same rows as units of one row give.
set more off
clear
set obs 2500
generate long str = 1 + floor((_n - 1) / 800)
replace str = 5 if _n > 2492
generate long psu = 1 + floor((_n - 1) / 37)
generate long ssu = 1 + floor((_n - 1) / 7)
generate double w = 1 + 3 * mod(_n * 0.6180339887498949, 1)
generate double y1 = mod(_n * 0.7548776662466927, 1) - .3
generate double y2 = mod(_n * 0.569840290998, 1) - .5
generate double x = mod(_n * 0.41421356, 1) * 2
generate byte sub = mod(_n, 5) != 0
generate long ps = 1 + mod(_n, 3)
generate double psN = 2000 + 1000 * ps
generate double fw = 1 + mod(_n, 4)
generate double N1 = 60
generate double N2 = 40
generate byte one = 1
lumo
struct rbargs {
    real matrix Y, X, sub, w, fw, st, psu, ssu, fpc, post, one
}
real matrix rbrun(struct rbargs scalar a, real scalar c, real scalar q)
{
    real matrix V, Vs, Vss, info, ps, pt, ns, nsg, nc, E
    E = J(0,0,.)
    V = 0
    Vs = 0
    Vss = .
    info = .
    ps = .
    pt = .
    ns = .
    nsg = .
    nc = .
    if (c == 1) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.one,a.w,0,1,E,a.st,a.psu,E,1,q)
    else if (c == 2) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.w,0,1,E,a.st,E,E,3,q)
    else if (c == 3) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.fw,1,1,E,a.st,a.psu,E,2,q)
    else if (c == 4) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.fw,1,1,E,E,E,E,0,q)
    else if (c == 5) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.w,2,1,E,a.st,a.psu,E,1,q)
    else if (c == 6) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.w,0,2,a.fpc,a.st,(a.psu,a.ssu),E,1,q)
    else if (c == 7) _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.w,0,1,E,a.st,a.psu,a.post,1,q)
    else _robust(V,Vs,Vss,info,ps,pt,ns,nsg,nc,a.Y,a.X,(2,4),J(0,1,.),a.sub,a.w,0,1,E,E,a.psu,E,0,q)
    return((V \ Vs \ Vss \ (info, J(1,cols(V)-1,0))[1,1..cols(V)] \ (ns, nsg, nc, J(1,cols(V),0))[1,1..cols(V)]))
}
void rbsame(struct rbargs scalar a, struct rbargs scalar b)
{
    real scalar c, q
    real matrix ra, rb
    for (c = 1; c <= 8; c++) for (q = 0; q <= 2; q++) {
        ra = rbrun(a, c, q)
        rb = rbrun(b, c, q)
        if (ra != rb | missing(ra) > 0 | ra[1,1] == 0) {
            printf("case %g, q = %g\n", c, q)
            ra
            rb
            _error(9)
        }
    }
}
void rbmain()
{
struct rbargs scalar a, v
a.Y = nx_data(., ("y1","y2")); a.X = nx_data(., ("x","one","x","one")); a.sub = nx_data(., "sub")
a.w = nx_data(., "w"); a.fw = nx_data(., "fw"); a.st = nx_data(., "str"); a.psu = nx_data(., "psu")
a.ssu = nx_data(., "ssu"); a.fpc = nx_data(., ("N1","N2")); a.post = nx_data(., ("ps","psN")); a.one = nx_data(., "one")
nx_view(v.Y, ., ("y1","y2")); nx_view(v.X, ., ("x","one","x","one")); nx_view(v.sub, ., "sub")
nx_view(v.w, ., "w"); nx_view(v.fw, ., "fw"); nx_view(v.st, ., "str"); nx_view(v.psu, ., "psu")
nx_view(v.ssu, ., "ssu"); nx_view(v.fpc, ., ("N1","N2")); nx_view(v.post, ., ("ps","psN")); nx_view(v.one, ., "one")
rbsame(a, v)
}
rbmain()
end
* 64 scores and 17,000 units (or rows as units) in one stratum; an unstratified first stage is
* not centred, a stratified one is
clear
set obs 17000
generate long id = _n
generate double w = 1 + mod(_n * 0.6180339887498949, 1)
generate double y = mod(_n * 0.7548776662466927, 1) - .5
lumo
void rbroom()
{
real matrix E, X, Y, W, U, V1, V2, info, ps, pt, ns, nsg, nc, Z
E = J(0,0,.); Y = nx_data(., "y"); W = nx_data(., "w"); U = nx_data(., "id")
X = J(rows(Y), 1, 1), (mod((1::rows(Y)) * (1..63) * 0.3819660112501051, 1))
V1 = V2 = 0; info = ps = pt = ns = nsg = nc = .
_robust(V1,E,E,info,ps,pt,ns,nsg,nc,Y,X,64,J(0,1,.),J(rows(Y),1,1),W,0,1,E,E,U,E,0,1)
_robust(V2,E,E,info,ps,pt,ns,nsg,nc,Y,X,64,J(0,1,.),J(rows(Y),1,1),W,0,1,E,E,E,E,0,1)
if (V1 != V2) _error(9)
Z = W :* Y :* X
if (mreldif(V1, rows(Z) / (rows(Z) - 1) * cross(Z, Z)) > 1e-12) _error(9)
S = J(rows(Y), 1, 1)
V1 = V2 = 0
_robust(V1,E,E,info,ps,pt,ns,nsg,nc,Y,X,64,J(0,1,.),J(rows(Y),1,1),W,0,1,E,S,U,E,0,1)
_robust(V2,E,E,info,ps,pt,ns,nsg,nc,Y,X,64,J(0,1,.),J(rows(Y),1,1),W,0,1,E,S,E,E,0,1)
if (V1 != V2) _error(9)
Z = Z :- colsum(Z) / rows(Z)
if (mreldif(V1, rows(Z) / (rows(Z) - 1) * cross(Z, Z)) > 1e-12) _error(9)
}
rbroom()
end
