* the Fourier transform, the GHK simulator and Halton sequences, reached through lumo:
lumo: h=C((0,1,0,0)); _fft(h); g=h; _invfft(g); mreldif(h,(1,1i,-1,-1i))<1e-15 & Im(g)==(0,0,0,0) & mreldif(g,C((0,1,0,0)))<1e-15 & ghalton(3,2,0)==(.5\.25\.75)
capture noisily lumo: h=C((1,2,3,4,5,6)); _fft(h)
capture noisily lumo: _fft((1,0,0,0))
capture noisily lumo: _invfft(C((1,2\3,4)))
lumo: p=_ghk(1,4,(1,2,100)); r=*(p[1]); r[1]==normal(.5) & r[2]==0
* a bound 50 standard deviations below 0: exactly 0, nothing simulated
lumo: p=_ghk((1,-100),(1,0\0,4),(0,2,100,0,0,2)); *(p[1]), *(p[4])
* pivoting 2 drops the variable without variance and lists it last
lumo: p=_ghk((.5,1,2),(1,0,.3\0,0,0\.3,0,2),(0,2,100,0,0,2)); *(p[3]), *(p[4])
capture noisily lumo: _ghk(J(1,21,1),I(21),(0,2,10))
lumo: mreldif(ghalton(2,3,0),(1/3\2/3))<1e-15
capture noisily lumo: ghalton(2,3,1)
