* r(), e() and s() set from programs of each class, listed and read
* in macros; the messages of the wrong class
program define rset, rclass
  return scalar N = 5
  return scalar abcdefghijklmnopqr = 1
  return scalar abcdefghijklmnopqrstuvwxyz123456 = 2.5
  return local short "a b"
  return local brace "{bf:x}"
  return local long "`c(alpha)' `c(alpha)'"
end
rset
return list
return list N short
display r(N) + r(abcdefghijklmnopqr)
display "`r(short)' [`r(nosuch)']"
display "`: r(scalars)' | `: r(macros)' | `: r(matrices)'"
capture noisily return list N nosuch
capture noisily return list _all N
* an r-class program that returns nothing leaves r() empty
program define rnone, rclass
  local x 1
end
rnone
return list
display "[`: r(scalars)']"
* return add brings r() of the command run before into return()
program define radd, rclass
  count
  return add
  return scalar k = 2
end
set obs 3
radd
return list
* the wrong class
program define nset
  return scalar x = 1
end
capture noisily nset
display _rc
capture noisily ereturn local a b
display _rc
capture noisily sreturn local a b
display _rc
capture noisily sreturn drop a
display _rc
capture noisily return drop x
display _rc
program define rdrop, rclass
  return drop x
end
capture noisily rdrop
display _rc
capture noisily return dir
display _rc
capture noisily return dir x
capture noisily return clear x
capture noisily return frob
* e() from an e-class program; a scalar set again moves to the end
program define eset, eclass
  ereturn scalar a = 1
  ereturn scalar b2 = 2
  ereturn local c "three"
  ereturn scalar a = 4
  ereturn local b2 "now text"
  capture noisily ereturn matrix b = M
  display _rc
end
eset
ereturn list
display "`: e(scalars)' | `: e(macros)' | `e(a)' `e(b2)'"
capture noisily ereturn list b
ereturn clear
ereturn list
* s() from an s-class program, kept until cleared
program define sset, sclass
  sreturn local one "1"
  sreturn local two "2"
  sreturn local one
end
sset
sreturn list
display "`s(two)' `: s(macros)'"
sreturn clear
sreturn list
