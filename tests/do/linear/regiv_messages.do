* _regress with an instrument list: what follows the list is refused by name; a string
* variable is named in its type mismatch
input y x z w v
1 2 3 4 5
2 1 4 3 3
3 4 1 2 6
4 3 2 5 1
5 6 5 1 2
6 5 6 6 4
end
_regress y x (z w) v
_regress y x (z w) v w
_regress y x (x z w), noheader
generate str2 s = "a"
_regress y x s
_regress y x (z s)
