* What the gllamm helpers say when they stop.
clear
input double(y xb zu ll mu k1 k2 k3 k4 P grp)
1 .5 0 0 0 1 2 3 4 1 1
end
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(binom) link(ident)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(gamma) link(ident)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(poiss) link(sprobit)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(poiss) link(logit) lv(grp)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(poisson) link(logit)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(poiss) link(logistic)
_gllamm_fl ll mu, y(y) zu(zu) family(poiss) link(logit)
_gllamm_fl ll, y(y) xb(xb) zu(zu) family(poiss) link(logit)
matrix oth = (1)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) family(poiss) link(logit log) lv(grp) oth(oth)
matrix olog = (1, 1)
matrix nresp = (3, 4)
matrix resp = (0, 0 \ 1, 1 \ 2, 2 \ ., 3)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(2) link(ologit ologit) olog(olog) nresp(nresp) resp(resp)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(2) link(ologit) olog(olog) nresp(nresp) resp(resp)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(2) link(ologit probit) olog(olog) nresp(nresp) resp(resp)
matrix resp = (0, 0 \ 1, 1 \ 2, 2)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(2) link(ologit ologit) olog(olog) nresp(nresp) resp(resp)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) nlog(3) link(ologit ologit) olog(olog) nresp(nresp) resp(resp)
_gllamm_ord ll, y(y) xb(xb k1 k2 k3 k4) zu(zu) link(ologit ologit) olog(olog) nresp(nresp) resp(resp)
global HG_adapt
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
global HG_adapt 1x
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
_gllamm_lnu, lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(1)
matrix M_nrfc = (0, 0, 0 \ 3, 3, 3)
matrix M_ip = (1, 2)
matrix M_nip = (9, 9 \ 2, 2)
global HG_lzpr lzprobx
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
global HG_lzpr
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
global HG_lzpr lzprobm
global HG_tprf 2
_gllamm_lnu, levno(3) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(1)
matrix M_zps2 = (.5, .5)
global HG_adapt 0
_gllamm_lnu, levno(2) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(1)
replace P = 1e-308
_gllamm_lnu, levno(3) lintlv(k1) lintprv(P) lprodlv(k2) lfaclv(k3) lfacprv(k4) extra(zu) lnf(lnf) prvsort(grp) sortlst(grp) first(0) what(0)
display lnf
