* a structure definition, members made empty by their types
lumo
struct point {
real scalar x, y
}
real scalar getx() {
struct point scalar p
p.x = 2
return(p.x)
}
getx()
real scalar yismissing() {
struct point scalar p
return(p.y == .)
}
yismissing()
p = point()
rows(p), cols(p)
q = point(3)
rows(q), cols(q)
r = point(2, 3)
rows(r), cols(r)
point(-1)
point(.)
point(1, 2, 3)
point("a")
point((1, 2))
end
* members of every type start empty
lumo
struct kinds {
real vector v
string colvector s
pointer scalar ptr
complex scalar z
string scalar t
struct point scalar pt
}
void showkinds() {
struct kinds scalar k
rows(k.v), cols(k.v)
rows(k.s), cols(k.s)
k.ptr == NULL
k.z
k.t == ""
k.pt.x
k.pt.x = 5
k.pt.x
}
showkinds()
end
* an instance nested in itself without end
lumo
struct a {
struct a scalar next
}
a()
end
* errors of compilation
lumo
function g(struct point scalar p) return(p.q)
struct s {
x
end
lumo
real scalar h(struct nosuch scalar q) return(q.x)
function notstruct() return(1)
real scalar k(struct notstruct scalar q) return(q.x)
real scalar m(struct point scalar q) return(q.x.y)
real scalar n(real scalar q) return(q.x)
end
