* hints: messages that say what to do next
* an abbreviation's variables; == in if; clear alone; the nesting limit
clear
set obs 1
generate diameter = 1
generate dose = 2
generate date = 3
generate weight = 4
capture noisily summarize d
capture noisily summarize w
capture noisily count if weight = 4
clear
capture noisily clear all
capture noisily clear x y
tempname f
file open `f' using self.do, write replace
file write `f' "run self.do" _n
file close `f'
capture noisily run self.do
display _rc
