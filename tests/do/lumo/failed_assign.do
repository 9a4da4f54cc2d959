* A statement whose right side fails leaves its target as it was:
* an old value stays, a name it would bring in stays undefined.
lumo
old = 7
old = fopen("nonexistent", "r")
fresh = fopen("nonexistent", "r")
fresh = J(-1, 1, 0)
fresh = 1 + nosuchfn()
old, (findexternal("fresh") == NULL)
end
