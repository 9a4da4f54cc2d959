* A string literal holds 244 characters, as every string of an expression.
local a : display _dup(300) "a"
assert length("`a'") == 244
assert length("`a'" + "b") == 244
assert length(substr("`a'", 1, .)) == 244
assert length("ab" + "`a'") == 244
