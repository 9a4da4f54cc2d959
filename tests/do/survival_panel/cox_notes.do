* cox without failures says so; texp() is written in the time variable, and a name that is
* not a variable is refused with the expression's message; a string variable is named
clear
input t d x z
 2 1  .5  1
 3 1 -.2  0
 4 0  .9  1
 5 1  .1  0
 7 1 -.7  1
 8 0  .3  0
 9 1 1.2  1
11 1 -.4  0
12 1  .8  1
12 1 -.1  0
end
generate none = 0
cox t x z, dead(none)
cox t x z if d == 0, dead(d)
sort d
by d: cox t x, dead(d) nolog
cox t x, tvc(z) texp(log(t)) dead(d) nolog
cox t x, tvc(z) texp(log(_t)) dead(d) nolog
generate str1 c = "a"
cox t x c, dead(d)
cox t x, dead(c)
