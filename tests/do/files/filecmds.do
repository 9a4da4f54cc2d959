* file-system commands: errors and effects, in a fresh folder
capture erase nosuch
display _rc
erase nosuch
mkdir sub
mkdir sub
copy nosuch sub/x
save a, emptyok
copy a.dta sub/b.dta
copy a.dta sub/b.dta
copy a.dta sub/b.dta, replace
copy a.dta sub/c.dta, replace append
dir sub, wide
rmdir sub
erase sub/b.dta
rmdir sub
xshell ls
dir nosuch*
mkdir "with blank"
rmdir "with blank"
