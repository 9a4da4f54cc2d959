* Autoloading: versions, byte orders, old-format and full libraries, the search list, the cache
local d : env NEXUM_TESTDIR
local b : env NEXUM_BIN
local py /usr/bin/python3 "`d'/llib/llibfix.py"
lumo: function hello() return(42)
lumo_losave hello
* found only compiled by 8.8 and by 11.0: not loaded, the newer finding is the note
shell `py' version hello.lo lold.llib ood 880
shell `py' version hello.lo lnew.llib ood 1100
* too new in an early library, usable in a later one: loads with no note
shell `py' version hello.lo lanew.llib both 1100
shell `py' version hello.lo lzok.llib both 1000
lumo_llib index
lumo: ood()
lumo_which ood
lumo: both()
lumo_which both
lumo_describe using lold
* a library written most significant byte first loads here
shell `py' be hello.lo lbig.llib behello
lumo_llib index
lumo: behello()
* an old-format library takes no members and stays as it was
shell `py' v2 lv2.llib
copy lv2.llib lv2.bak
lumo_llib add lv2 hello()
shell `py' same lv2.llib lv2.bak
* a file of capacity 2 takes two members, then is full
copy hello.lo lpair.llib
lumo: function g2() return(2)
lumo: function g3() return(3)
lumo_llib add lpair g2()
lumo_llib add lpair g3()
lumo_describe using lpair
* not a library, and a corrupt one
shell echo not a library > lbad.llib
lumo_describe using lbad
shell `py' v2 lcut.llib
shell truncate -s 100 lcut.llib
lumo_describe using lcut
* the search list: official libraries first, at most 50, names of l*.llib only
shell `py' empty r1 lextra.llib
shell `py' empty r2 llumomath.llib llumobase.llib lsmall.llib lsmall.old.llib mylib.llib
shell `py' empty r3 l01.llib l02.llib l03.llib l04.llib l05.llib l06.llib l07.llib l08.llib l09.llib l10.llib
shell `py' empty r3 l11.llib l12.llib l13.llib l14.llib l15.llib l16.llib l17.llib l18.llib l19.llib l20.llib
shell `py' empty r3 l21.llib l22.llib l23.llib l24.llib l25.llib l26.llib l27.llib l28.llib l29.llib l30.llib
shell `py' empty r3 l31.llib l32.llib l33.llib l34.llib l35.llib l36.llib l37.llib l38.llib l39.llib l40.llib
shell `py' empty r3 l41.llib l42.llib l43.llib l44.llib l45.llib l46.llib l47.llib
global S_ADO "r1;r2"
lumo_llib index
global S_ADO "r1;r2;r3"
lumo_llib index
* LUMOLIB replaces the list at start-up
shell env LUMOLIB="lfoo;lbar" "`b'" -q < "`d'/llib/lumolib.in"
global S_ADO "BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"
* the cache: three autoloaded functions of about 4 KB run f, g, h; f goes after the line
local s 1
forvalues i = 2/60 {
    local s `s',1
}
lumo
function f()
{
    x = (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    return(x)
}
function g()
{
    x = (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    return(x)
}
function h()
{
    x = (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    x = x, (`s')
    return(x)
}
end
lumo_losave f
lumo_losave g
lumo_losave h
lumo_describe
lumo_clear
set lumocache 10
lumo: x = f()
lumo: x = g()
lumo: x = h()
lumo_describe *(), all
* a function something else holds stays, the oldest of the others goes
lumo_clear
lumo: p = &f()
lumo: x = g()
lumo: x = h()
lumo_describe *(), all
* a renamed function is the user's own: it no longer counts against the cache
lumo_clear
lumo: x = f()
lumo: x = g()
lumo_rename f() ff()
lumo: x = h()
lumo_describe *(), all
lumo_clear
set lumocache 400
* a .lo file in "." wins over a library member with lumolofirst on
lumo: function hello() return(43)
lumo_llib create lhello
lumo_llib add lhello hello()
lumo_llib index
lumo_clear
lumo_which hello
lumo: hello()
set lumolofirst on
lumo_clear
lumo_which hello
lumo: hello()
set lumolofirst off
