* A function added to a read-only library is refused with 608, for the superuser too, and the
* library keeps its bytes.
lumo: function rohello() return(1)
lumo: function roagain() return(2)
lumo_llib create lro
lumo_llib add lro rohello()
checksum lro.llib
local before = r(checksum)
shell chmod 444 lro.llib
capture noisily lumo_llib add lro roagain()
assert _rc == 608
checksum lro.llib
assert r(checksum) == `before'
shell chmod 644 lro.llib
lumo_llib add lro roagain()
checksum lro.llib
assert r(checksum) != `before'
