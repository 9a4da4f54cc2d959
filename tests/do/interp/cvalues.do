display c(namelen)
display c(maxlong) - 2147483600
display c(macrolen)
display c(WD) + c(ZQ)
display c(processors)
display c(processors_mach)
display "[" c(httpproxypw) "]"
display c(more)
display "`c(dp)'"
set dp comma
display c(dp)
set linesize 300
display c(linesize)
set dp nonsense
display c(dp)
set dp period
set tracehilite ab, word
display c(tracehilite)
set maxiter 50
set maxiter 20000
display c(maxiter)
set more 5
display c(more)
display c(nosuchname)
