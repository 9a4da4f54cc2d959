* binary buffers, system queries, externals, versions and Break switches
lumo: b = "abcd"; bufput((1\100), b, 0, "%2bu", 258); c = "ab"; bufput((2\100), c, 0, "%1b", .b); a = ascii(c); ascii(b)==(1,2,99,100) & bufget((2\100),b,0,"%2bu")==513 & a[1]==103 & bufbfmtlen("%10s")==10
capture noisily lumo: bufbfmtlen("%3b")
display _rc
lumo: bufbfmtlen("%8z"), bufbfmtlen("%2bu"), bufbfmtisnum("%1bs"), bufbfmtisnum("%5s"), bufbfmtisnum("%5S")
lumo: b = "12345678"; bufput((2\1010), b, 0, "%4z", .c); bufget((2\1010), b, 0, "%4z"); bufput((2\1010), b, 0, "%4z", 1e-40); bufget((2\1010), b, 0, "%4z")
lumo: b = "12"; bufput((2\1010), b, 0, "%2bs", 70000); bufget((2\1010), b, 0, "%2bs"); bufput((2\1010), b, 0, "%2bs", -70000); bufget((2\1010), b, 0, "%2bs")
lumo: b = "1234567"; bufget((2\1010), b, 0, "%4b", 1), cols(bufget((2\1010), b, 0, "%1b", 0))
capture noisily lumo: bufget((2\1010), b, 0, "%4b", 2)
display _rc
lumo: b = "abcd"; bufput((2\1010), b, 0, "%4s", "ab"); bufget((2\1010), b, 0, "%4s"); strlen(bufget((2\1010), b, 0, "%4S")), ascii(b)
lumo: b = "abcd"; bufput((2\1010), b, 2.5, "%1bu", 65); bufput((2\1010), b, -0.4, "%1bu", 66); b
capture noisily lumo: bufput((3\1010), b, 0, "%1b", 1)
display _rc
capture noisily lumo: bufput((2\1010), b, 0, "%1b", "x")
display _rc
lumo: nexumversion()==1010 & byteorder()==2
capture noisily lumo: nexumsetversion(10.1)
display _rc
lumo: v = nexumsetversion(); nexumsetversion(700); nexumsetversion(); nexumsetversion(v); nexumsetversion()
lumo: p = crexternal("g"); *p = 5; q = crexternal("g"); q == NULL, valofexternal("g"), rows(direxternal("g*")), rows(direxternal("")); nameexternal(p)
lumo: rmexternal("g"); findexternal("g") == NULL, rows(valofexternal("g"))
capture noisily lumo: crexternal("a b")
display _rc
lumo: setbreakintr(0), querybreakintr(), breakkey(), setbreakintr(1), querybreakintr()
lumo: setmore(0); setmore(); setmore(1); setmore()
lumo: cols(sys_memory()), rows(sys_memory())
