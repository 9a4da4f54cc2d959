* A daily date's mask is understood in either case: "ymd" reads as "YMD" does, in date() and
* daily(), with two-digit years and their century prefix alike.
assert date("2020-03-15", "ymd") == td(15mar2020)
assert date("15/3/2020", "dmy") == td(15mar2020)
assert daily("March 15, 2020", "mdy") == td(15mar2020)
assert date("15mar99", "dm19y") == td(15mar1999)
assert date("2020-03-15", "ymd") == date("2020-03-15", "YMD")
* a mask that names no date is still missing
assert missing(date("2020-03-15", "hms"))
