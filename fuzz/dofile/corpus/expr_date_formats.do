display %tc 0
display %td 0
display %tq 0
display %ty 2010
display %tw -1
display %tC Clock("30jun1972 23:59:60", "DMYhms")
display %tcDayname_dd_Month_CCYY_HH:MM:SS.sss clock("2jan2010 13:05:07.25", "DMYhms")
display "[" %-tdDa 0 "]"
display %tcHh:MM_am hms(13, 5, 0)
display %tc012 0
display %dD_m_Y 0
set obs 3
gen double d = mdy(2, 29, 2000) + _n - 2
gen m = mofd(d)
gen double c = cofd(d) + 3600000*_n
format d %tdDD/NN/CCYY
format m %tm
format c %tc
list
format d %-td
list d
capture format d %tx
display _rc
capture format d %tdDD!
display _rc
capture format d %tc0123
display _rc
format c %tcHH:MM
display "`: format c'"
list c in 1
