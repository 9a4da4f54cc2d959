* the instrument matrix: one group, lags from 2, periods 3 4 5 taking 1 2 3 columns
lumo: D = (1,.,1,11\1,.,2,12\1,.,3,13\1,.,4,14\1,.,5,15); T = (3,1,2,2\4,2,2,3\5,3,2,4\.,6,.,.)
lumo: P = (1,5,3,.,3,1,3,4,5,6); Z = J(3,6,0); _xtdpd_mkzi(0,6,D,P,T,1,Z); Z
* without period 4 the period-5 row still fills columns 4-6
lumo: D4 = D[(1,2,3,5),.]; P = (1,4,3,.,2,1,2,4,6); Z = J(2,6,0); _xtdpd_mkzi(0,6,D4,P,T,1,Z); Z
* a period the table lacks, and a row before its candidate's period
lumo: T2 = (3,1,2,2\5,3,2,4\.,4,.,.); P = (1,5,3,.,2,1,2,4,5); Z = J(2,4,0)
capture noisily lumo: _xtdpd_mkzi(0,4,D,P,T2,1,Z)
lumo: Z
lumo: P = (1,5,3,.,1,1,1,3); Z = J(1,6,0)
capture noisily lumo: _xtdpd_mkzi(0,6,D,P,T,1,Z)
* the period table: lags 2 to 3 of a panel at times 1 to 5
clear
set obs 5
generate time = _n
lumo: T = (2,0,0,0\3,0,0,0\5,0,0,0\0,0,0,0); _xtdpd_update_tinfoi((1,5),2,3,1,3,"time",T); T
capture noisily lumo: _xtdpd_update_tinfoi((1,5),2,3,1,3,"tim",T)
capture noisily lumo: _xtdpd_update_tinfoi((1,5),2,3,1,3,"time","T")
* level records count rows whose column 3 is exactly 1
lumo: Q = (1,3,0,0,0\4,5,0,0,0); _xtdpd_mkzlev_infoi(Q, (0,0,1\0,0,2\0,0,1\0,0,1\0,0,0)); Q
