* exit reads its rest as "[=] exp [, options]", the value taken at the first observation
program define eq
  exit = 7
end
program define plain
  exit 2 + 6
end
program define zero
  exit = 0
  display "not reached"
end
foreach p in eq plain zero {
  capture `p'
  display "`p': " _rc
}
set obs 3
generate x = _n + 4
program define first
  exit = x
end
capture first
display _rc
exit =
exit = 1, foo
exit "a"
exit x in 2
display "still here"
