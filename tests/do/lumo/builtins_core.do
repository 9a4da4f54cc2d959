* core built-ins reached through lumo:
lumo: x = I(-1)
lumo: _error(3300)
capture lumo: exit(459)
display _rc
lumo: exit()
display _rc
lumo: exit(-1)
lumo: eltype(1i) + " " + orgtype(J(1,0,.)) + " " + orgtype(J(0,1,.))
lumo: orgtype(J(0,0,.)) + " " + orgtype(1)
lumo: sizeof((1,2,3\4,5,6))
lumo: sizeof(("ab", ""))
lumo: I("a")
lumo: X=(1,2,3\4,5,6); _transposeonly(X); X
lumo: I(2)
* checks that read their answers through == and &
lumo: orgtype(J(1,0,.)) + " " + orgtype(J(0,1,.)) + " " + orgtype(J(0,0,.)) + " " + orgtype(1) + " " + eltype(1i)
lumo: uniformseed(12345); a = uniform(2,3); uniformseed(12345); (a == uniform(2,3)) & cols(J(2,2,(1,2)))==4 & cols(J(0,3,I(2)))==6 & colshape((1,2,3\4,5,6),1)==(1\2\3\4\5\6) & rows(I(2.9))==2
lumo: uniformseed(12345); s = uniformseed(); uniformseed("X00")
lumo: s == uniformseed()
* a literal from 2^1023 up is missing: mindouble() is checked by its half
lumo: X=(1,2,3\4,5,6); _transposeonly(X); Z=(1+2i,3-4i); _transpose(Z); X==(1,4\2,5\3,6) & Z==(1-2i\3+4i) & issymmetric(1+2i)==0 & issymmetriconly(1+2i)==1 & epsilon(-8)==2^(-49) & maxdouble()==8.9884656743115785e+307 & mindouble()/2==-8.988465674311579e+307
