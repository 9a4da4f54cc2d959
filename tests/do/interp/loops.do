* blocks and loops: if/else, while, foreach, forvalues, continue, version-7 forms
forvalues i = 1/3 {
   display "i=`i'"
}
forvalues i = 10(-5)0 {
  display `i'
}
forvalues i = 1 3 to 9 {
  display `i'
}
forvalues i = 0.5 1: 2 {
  display `i'
}
forvalues i = 5/1 {
  display "never"
}
forvalues i = 1(0)5 {
  display "never"
}
forvalues i = 1/ {
}
foreach x in a "b c" `"d "e""' {
  display `"[`x']"'
}
foreach x of numlist 1/3 10 {
  display `x'
}
local lst p q r
foreach x of local lst {
  if "`x'" == "q" {
    continue
  }
  display "`x'"
}
foreach x in 1 2 3 4 {
  if `x' == 3 continue, break
  display `x'
}
display "after: [`x']"
global G "g1 g2"
foreach x of global G {
  display "`x'"
}
foreach x at a b {
}
if 1 display "yes"
if 0 display "no"
else display "else ran"
if 1 else display "never"
if 1 {
  display "block"
}
else {
  display "not"
}
local i = 0
while `i' < 3 {
  display "w`i'"
  local i = `i' + 1
}
while 0 {
  display "never"
}
continue
* loops typed at the console or in a do-file may not come from a macro
local loop "forvalues j = 1/2 {"
`loop'
display "j after: [`j']"
* an if block whose closing brace carries else
program define clos
  if 1 {
    display "one"
  } else {
    display "two"
  }
end
clos
program define noclose
  foreach x in a {
    display "`x'"
end
noclose
* exit inside a loop body ends the program at once
program define leaveloop
  forvalues n = 1/5 {
    if `n' == 2 exit
    display "n=`n'"
  }
  display "not reached"
end
leaveloop
* code after an opening brace is refused under version 8, allowed under version 7
if 1 { display "same line" }
version 7
if 1 { display "v7 same line" }
if 0 { display "not shown" }
else { display "v7 else" }
capture noisily if 1 display "needs a brace"
foreach v in a b { display "v7 `v'" }
forvalues n = 1/2 {
  display "v7 n `n'"
}
version 10
* nested loops with continue in the inner one only
forvalues a = 1/2 {
  foreach b in x y z {
    if "`b'" == "y" continue
    display "`a'`b'"
  }
}
* a step too small to change the value ends the loop with an error, in every form
forvalues i = 9007199254740992(1)9007199254740994 {
  display "big `i'"
}
forvalues i = 1(1e-300)2 {
  display "tiny `i'"
}
forvalues i = 9007199254740992/9007199254740994 {
  display "slash `i'"
}
forvalues i = 9007199254740990 9007199254740991 : 9007199254740994 {
  display "colon `i'"
}
forvalues i = -9007199254740990(-1)-9007199254740994 {
  display "down `i'"
}
* reaching the end value with such a step ends the loop as usual
forvalues i = 1(1e-300)1 {
  display "end `i'"
}
* conditions evaluated pass after pass do not fill the literal pools
local i 0
while `i' < 400 {
  local ++i
}
display "while `i'"
local j 0
forvalues k = 1/400 {
  if `k' > 0.5 & "`k'" != "x" {
    local ++j
  }
  if `k' < 1000.5 local ++j
}
display "if `j'"
* a failing command ends the loop with its code
forvalues k = 1/3 {
  display `k'
  if `k' == 2 error 459
}
