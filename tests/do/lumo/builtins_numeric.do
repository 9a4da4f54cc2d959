* reductions, missing counts and logical tests, running sums, diagonals and traces
lumo: sum((1e16,1,-1e16))==0 & quadsum((1e16,1,-1e16))==1 & sum((1,.,2))==3 & sum((1,.,2),1)==. & minmax((.a,.),1)==(.,.a) & quadrunningsum((1e16,1,-1e16))==(1e16,1e16,1) & runningsum((1,.,2),1)==(1,.,.)
lumo: colmaxabs(J(0,3,.))
lumo: colmaxabs((3+4i\1))
lumo: minmax("a")
lumo: sum("a")
lumo: sum(1,(1,2))
* a literal from 2^1023 up is missing: the second sum is written as a product
lumo: runningsum((-8e307,-8e307,-8e307,5))==(-8e307,-8e307*2,.,.)
* the modulus iteration gives 3+4i a modulus one unit above 5 in the last place
lumo: all(J(0,0,.))==0 & any(J(0,0,.))==0 & all((.,.))==1 & anyof((1,2),2+0i)==1 & anyof((1,2),2+1i)==0 & allof(("a","a"),"a")==1 & anyof(("a","b"),1)==0 & reldif(3,1)==1 & abs(reldif(3+4i,0)-5)<1e-15 & mreldifre(1i)==.5
lumo: missing("a")
lumo: mreldifsym((1,2,3\4,5,6))
lumo: A = J(2,3,0); _diag(A,5); A
lumo: A = J(3,3,0); _diag(A,(1+1i,2,3)); A
lumo: _diag(J(3,3,0),(1,2))
lumo: _diag(J(3,3,0),(1,2\3,4))
lumo: trace_ABBAV((1,.\0,1),I(2),(1\1))==. & trace_ABBAV(J(0,0,.),J(0,0,.),J(0,1,.))==0 & trace_AVBV(J(0,0,.),J(0,0,.),J(0,1,.))==0
* complex parts, elementwise mathematics, wrappers, dates and clocks
lumo: mod(-7,3)==2 & mod(7,0)==. & round(-2.5)==-2 & round(2.5)==3 & round(1234,100)==1200 & floor(.a)==.a & dofd(.a)==. & factorial(170)==. & abs(.a)==. & sqrt(-4)==. & sqrt(-4+0i)==2i & exp(C(0,4*atan2(1,1)))==-1 & lnfactorial(0)==0 & lngamma(0)==. & normalden(1,2)==normalden(1)/2
lumo: asinr(1i)
lumo: arg(1)
lumo: C((1,2\3,4),(1\2\3))
lumo: rows(mod(J(2,3,1),(1\2))) + cols(mod(J(2,3,1),1)) + rows(mod(J(0,3,1),J(0,3,1)))
lumo: mod(J(2,3,1),(1\2\3))
lumo: mod(J(0,3,1),1)
lumo: mod("a",.)
lumo: hms(1,0,0)==3600000 & hms(0,0,60)==. & Chms(23,59,60)==. & mdyhms(2,30,2010,0,0,0)==. & clock("2010-02-03 10:11:12","YMDhms")==1580811072000 & date("03feb2010","DMY")==18296 & rows(clock(("2010-02-03 10:11:12"\"x"),"YMDhms"))==2
lumo: clock("2010",1)
lumo: x = 0; y = sin(x); x == 0 & abs(chebyeval((0,1),-1,1,.3) - .3) < 1e-15
lumo: chebyeval(J(1,0,.),-1,1,.3)
lumo: hash1("abc")==3977453404 & hash1("abc",100)==93 & hash1(1)==3850450010 & hash1(1,.,1)==3786025246 & hash1(("ab","c"))==hash1("abc") & hash1(J(0,0,.))==1
lumo: hash1("abc",0)
* selection, ordering, timers, extreme values and panel helpers
lumo: i=.; w=.; minindex((3,1,2,1),2,i,w); i==(2\4\3) & w==(1,2\3,1) & select((1,2\3,4\5,6),(1\0\.))==(1,2\5,6) & rows(select((1,2,3),0))==0
lumo: i=.; w=.; minindex((3,1,2,1),-2,i,w); i
lumo: i=.; w=.; minindex((5,.,5),.,i,w); i, w'
lumo: minindex(J(0,0,.),1,i,w)
lumo: select((1,2),1i)
lumo: select((1,2\3,4),1)
lumo: X=(3,1\1,2\2,1\1,1); p=order(X,(2,-1)); _collate(X,p); p==(1\3\4\2) & X==(3,1\2,1\1,1\1,2)
lumo: Y=(1\2\3); _collate(Y,(1\1\2))
lumo: _collate(Y,(0\1\2))
lumo: order(J(2,3,0),4)
lumo: timer_clear(); timer_on(3); timer_on(3); timer_off(3); t = timer_value(3); t[2]==1
lumo: timer_on(0)
lumo: timer_on(101)
lumo: timer_clear(.)
