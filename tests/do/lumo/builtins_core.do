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
