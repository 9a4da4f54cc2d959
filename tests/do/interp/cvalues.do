* c() values: limits, constants, settings, versions, creturn's forms
display c(namelen) " " c(maxlong) " " c(macrolen) " " c(WD) " " c(ZQ) " " c(processors)
display c(processors_mach) " " c(width) " " c(N) " " c(k) " " c(changed)
display "`c(maxlong)'|`c(minlong)'|`c(epsdouble)'|`c(smallestdouble)'|`c(minfloat)'|`c(maxdouble)'"
display "`c(version)'|`c(nexum_version)'|`c(flavor)'|`c(born_date)'|`c(compile_number)'"
version 9
display "`c(flavor)'|`c(version)'"
version 10
display "`c(flavor)'|`c(Mons)'|`c(Weekdays)'|`c(dirsep)'|`c(byteorder)'|`c(osclass)'"
display "[`c(httpproxypw)']"
set httpproxypw xyz
display "[`c(httpproxypw)']"
set more 5
display "`c(more)'"
set more on
display "`c(more)'|`c(polltime)'|`c(pollrate)'|`c(tracehilite)'|`c(seed)'"
set tracehilite ab, word
display "`c(tracehilite)'"
display "`c(no_such_name)'"
display c(no_such_name)
creturn
creturn list x
creturn lost
