display substr("abcdef",2,3)
display substr("abcdef",-2,.)
display "[" substr("abcdef",0,2) "][" substr("abcdef",-7,2) "]"
display substr("abcdef",3,1e10)
display strpos("abc","") strpos("","") indexnot("aab","a")
display subinstr("a a a","a","b",2)
display subinstr("aaa","aa","x",.)
display "[" subinstr("abc","","x",.) "]"
display subinword("a ab a","a","x",.)
display "[" word("  one two  three ",2) "]"
display word("one two",-1) "[" word("one two",0) word("one two",3) "]"
display wordcount(" one two ")
display strmatch("abc","a*") strmatch("abc","a?") strmatch("","*") strmatch("a*b","a\*b") strmatch("axb","a\*b")
display proper("o'NEIL mcdonald2x")
display "[" itrim("  a   b  ") "]"
display "[" trim("  a b  ") "]" upper("aBc") lower("AbC") reverse("abc")
display inrange(.,1,5) inrange(3,.,.) inrange("b","","c") inrange("","a","c")
display inlist(.,1,.) inlist(.a,.)
display recode(3,1,5,10) recode(11,1,5,10) recode(3,5,1) recode(.a,1,2)
display irecode(3,1,5,10) irecode(0,1,5) irecode(11,1,5,10) irecode(.,1,2)
display clip(5,1,3) clip(0,1,.) clip(5,3,1) clip(.b,1,3)
display chop(2.0000001,1e-6) " " chop(2.1,1e-6) " " chop(2,-1)
display reldif(.,.) " " reldif(1,0)
display cond(0,1,2) cond(.,1,2) cond(.,1,2,3)
display real(" 1e3 ") real(".b") real("abc") char(65) "[" char(0) "]"
