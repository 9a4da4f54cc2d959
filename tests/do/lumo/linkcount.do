* sys_linkcount() counts the references other than its argument: 0 for a temporary, 1 for a
* variable that nothing else refers to, whether typed at the interactive level, local to a
* function or declared external in one; a pointer to it, or a statement that names it while
* a function looks at it, is one more.
lumo
x = 1
function loc() { real scalar z
    z = 1
    return(sys_linkcount(z))
}
function ext() { external real scalar x
    return(sys_linkcount(x))
}
function passed(y) return(sys_linkcount(y))
nx_numscalar("got", (sys_linkcount(x), sys_linkcount(1), sys_linkcount(x + 1), loc()) == (1, 0, 0, 1))
nx_numscalar("ext", ext())
nx_numscalar("named", (ext(), sys_linkcount(x), passed(x)) == (2, 1, 3))
p = &x
nx_numscalar("ptr", (sys_linkcount(x), sys_linkcount(*p)) == (2, 2))
end
assert got == 1
assert ext == 1
assert named == 1
assert ptr == 1
