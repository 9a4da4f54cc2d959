* string built-ins and formatted output reached through lumo:
lumo: substr("abcdef",-3,2) + "|" + subinstr("aaa","a","b",2) + "|" + subinword("aa a","a","b") + "|" + strofreal(1.5,"%9.2f") + "|" + strproper("o'neil 3rd")
lumo: s="abcdef"; _substr(s,"XY",5); t="abcdef"; bufsub(t,5,"XYZ"); s=="abcdXY" & t=="abcdXY" & strpos("abcabc","ca")==3 & indexnot("aab","a")==3 & char((65,66,-1,67))=="AB" & cols(ascii(""))==0 & stritrim("  a   b   ")=="  a b   " & fmtwidth("%-12s")==12
lumo: s="abcdef"; _substr(s,"XY",6)
lumo: char((65\66))
lumo: r=.; _strtoreal((" 1 ", "2", "x", "", ".a"), r)
lumo: r
lumo: regexm("abc","b(c)")
lumo: regexs(1)
lumo: regexs(2)
lumo: regexm("abc","a(")
lumo: tokens("a b,c", ",")
lumo: printf("%5.2f|%-5s|%~5s|100%%\n", 3.14159, "ab", "ab")
capture lumo: printf("%5.2s\n","ab")
display _rc
capture lumo: printf("%f\n")
display _rc
capture lumo: printf("%s\n",1)
display _rc
capture lumo: displayas("te")
display _rc
lumo: displayas(2.9); printf("text level\n")
lumo: x = sprintf("%9.2f|%s", 2.5, "a"); x
lumo: display(("{res}a" \ "{res}b"), 1)
