* datatimer and sortmapj: the internal timing commands and their refusals
set obs 2
generate x = 1
datatimer x, rep(1)
datatimer x = 3 in 2, store rep(1)
display x[1] " " x[2]
datatimer x = 3
datatimer x, null
datatimer x = 2, null
datatimer x, rep(0)
datatimer x, store
datatimer x y
datatimer
sortmapj
