display regexm("abc","b") regexm("abc","^b") regexm("abc","c$") regexm("aBc","b") regex("abc","x|")
display regexm("2009-05-12","([0-9]+)-([0-9]+)")
display regexs(0) " " regexs(1) " " regexs(2)
display "[" regexs(3) "]"
display regexm("abab","(ab)*") " " regexs(0) " " regexs(1)
display regexm("abc","a**")
display regexm("abc","*a")
display regexm("abc","[c-a]")
display regexr("abcabc","b","X") " " regexr("abc","z","X") " " regexr("abc","x*","-")
display "[" regexs(1) "]"
