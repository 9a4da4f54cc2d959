* clock values with and without leap seconds (the shipped leap-second table)
assert clock("2jan2010 13:05:07.25", "DMYhms") == dhms(mdy(1,2,2010), 13, 5, 7.25)
assert clock("1:30 pm", "hm") == hms(13, 30, 0)
assert missing(clock("2jan10", "DMY"))
assert clock("2jan10", "DMY", 2050) == cofd(mdy(1,2,2010))
assert date("15mar1999", "DMY") == 14318
assert daily("1999-03-15", "YMD") == 14318
local leap = Clock("30jun1972 23:59:60.5", "DMYhms")
assert ssC(`leap') == 60.5
assert hhC(`leap') == 23
assert dofC(`leap') == mdy(6,30,1972)
assert cofC(`leap') == cofC(Cofd(mdy(7,1,1972))) + 500
assert missing(Clock("1jul1972 23:59:60", "DMYhms"))
assert missing(clock("30jun1972 23:59:60", "DMYhms"))
* 27 leap seconds from 1972 to the end of 2016
assert Cofc(clock("1jan2017", "DMY")) - clock("1jan2017", "DMY") == 27000
assert Cofc(0) == 0
assert Cdhms(mdy(6,30,1972), 23, 59, 60) == `leap' - 500
assert hours(3600000) == 1 & msofminutes(1.5) == 90000 & missing(seconds(.))
assert missing(dhms(0, 24, 0, 0))
set obs 3
gen double t = Clock("31dec2016 23:59:59", "DMYhms") + 1000*(_n-1)
assert ssC(t) == 59 + _n - 1 if _n < 3
assert ssC(t[3]) == 0
assert abbrev("  longvariablename  ", 8) == "longva~e"
assert abbrev(" x ", .) == "x"
assert strsubdp("1.5") == "1.5"
