* the scalar command: definitions, listings, drops, string scalars from version 8.2
scalar define y = 1+1
scalar list y
scalar s = "ab"
scalar list s
scalar def w = 2/3
scalar list
scalar dir
scalar drop
scalar list nosuch
scalar list y nosuch
scalar drop nosuch
* a numeric scalar replaced by a string one, and scalars in expressions
scalar x = 2
scalar x = "two"
scalar l x
display y*3
display s + "c"
scalar big = 123456789012
scalar neg = -0.5
scalar miss = .a
scalar li big neg miss
* names and clauses
scalar x
scalar 1x = 3
scalar if = 3
scalar double = 3
scalar define = 3
scalar z = 1 if 1
scalar z = 1, opt
scalar list = 4
scalar list list
version 8.1: scalar v = "a"
version 8.1: scalar v = 1
scalar list v
* drops
scalar drop y s
scalar list
local n : all scalars
display "`n'"
scalar drop _all
scalar list
* numeric and string scalars apart
scalar a = 1
scalar b = "b"
local n : all numeric scalars
local s : all string scalars
display "[`n'] [`s']"
