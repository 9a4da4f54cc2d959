* _2x2 and the quadrature counter
lumo: X = _2x2(1,2,3,4); X[2,1]
lumo: X
capture noisily lumo: _2x2(1,2,"a",4)
capture noisily lumo: _2x2(1,2,J(0,0,.),4)
lumo: idx = (2,3); P = W = (0,0); T = (10,1\20,2\30,3)
lumo: i_xtgm_increment_index(idx,2,3,&P,&W,T), idx, P, W
lumo: idx = (3,3); i_xtgm_increment_index(idx,2,3,&P,&W,T), idx, P, W
lumo: i_xtgm_increment_index(idx,0,3,&P,&W,T), idx
capture noisily lumo: i_xtgm_increment_index(idx,2,3,P,&W,T)
capture noisily lumo: i_xtgm_increment_index(idx,3,3,&P,&W,T)
capture noisily lumo: i_xtgm_increment_index(idx,2,4,&P,&W,T)
* panel records
clear
set obs 5
generate double t = .
lumo: P = J(2,7,0); P[1,1..2] = (1,3); P[2,1..2] = (4,5); D = (1,1,1,0\1,2,1,1\1,3,1,2\2,1,0,0\2,2,0,0); L = J(2,3,0)
lumo: _xtdpd_getpinfoi(P,D,L,nx_varindex("t")); P; L
list t
capture noisily lumo: _xtdpd_getpinfoi(P,D,L,9)
lumo: T = (1,0,0,0\2,0,0,0\.,0,0,0)
capture noisily lumo: _xtdpd_update_tinfoi(P,1,2,1,2,"nosuch",T)
* block product
lumo: A = (1,2\3,4); B = (5,6\7,8); C = J(3,3,9)
lumo: _xtdpd_inmult3i(A,1,1,2,2,B,1,1,2,2,C,1,1,3,3,0,0,0); C
lumo: _xtdpd_inmult3i(A,1,1,2,2,B,1,1,2,2,C,1,1,3,3,0,1,0); C
lumo: C0 = C
capture noisily lumo: _xtdpd_inmult3i(A,1,1,2,2,B,1,1,2,2,C,1,1,4,3,0,0,0)
lumo: C == C0
