* the extension map: query, define, delete, a full map
transmap
transmap list
transmap query
transmap define txt veml
transmap query .txt
assert "`r(suffix)'" == "veml"
transmap query zzz
assert "`r(suffix)'" == "zzz"
* a mapped suffix is changed where it is, wherever a free slot is
transmap define nxhlp
transmap define txt log
transmap query
transmap define .abc .veml
transmap define Big veml
transmap query
* one step only: p shows q though q maps on
transmap define p q
transmap define q r
transmap query p
transmap define a1 x
transmap define a2 x
transmap define a3 x
transmap define a4 x
transmap define a5
transmap define a5 x
transmap query
transmap define nosuch
transmap define
transmap define abcdefghijabcdefghijabcdefghijabc veml
transmap define nxhlp abcdefghijabcdefghijabcdefghijabc
transmap define hlp
transmap define txt
transmap define p
transmap define q
transmap define abc
transmap define Big
transmap define a1
transmap define a2
transmap define a3
transmap define a4
transmap query
transmap query nxhlp
