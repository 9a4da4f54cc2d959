* programs: define, list, drop, dir; stored form; arguments; errors
program define greet
   display   "hello,  `1'"    "!"
   display `"all: `0'"'
end
greet world "big sky"
program list greet
* defining the same name again is refused; its lines then run as commands
program greet
end
* an empty definition defines nothing
program define empty
end
empty
program dir
program drop greet
greet
program drop greet
program drop
program drop a.b
program list nosuch
program dir extra
program define byb, byable(recall, noheader)
end
program define byc, byable(recall, h)
program define byd, rclass eclass
program define 1bad
program define
* a running program cannot be dropped; recursion sees its own locals
program define countdown
  if `1' > 0 {
    local m = `1' - 1
    display "`1' (next `m')"
    countdown `m'
    program drop countdown
  }
end
countdown 2
program list countdown
program drop _all
program dir
* exit ends only the program, with its code
program define leave
  display "before"
  exit 459
  display "after"
end
leave
display "still here"
* the end of input inside a definition
program define unfinished
  display "never stored"
