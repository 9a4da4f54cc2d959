* a test reached by a jump reads its own value, not an older comparison's
lumo: c = 1; t = (1==1); if (c ? 0 : 2==2) "wrong"; else "right"
lumo: c = 0; t = (1==1); if (c ? 0 : 2==2) "right"; else "wrong"
* a label that jumps to itself: refused by the optimizer, compiled without it
lumo
function g() {
lbl: goto lbl
}
end
set lumooptimize off
lumo
function g() {
lbl: goto lbl
}
end
set lumooptimize on
* optimized code runs as written: loops, returns and members
lumo
struct pt {
real scalar x, y
}
real scalar sumx(real scalar n) {
struct pt scalar p
real scalar i, s
s = 0
p.x = 2
for (i = 1; i <= n; i++) {
s = s + p.x
}
return(s)
}
sumx(10)
real scalar firstover(real vector v, real scalar lim) {
real scalar i
for (i = 1; i <= length(v); i++) {
if (v[i] > lim) return(i)
}
return(0)
x = 1
}
firstover((1, 5, 9), 4)
firstover((1, 5, 9), 10)
end
