* pref: a store opened by hand, saved, read back, written; the value scrambler
pref get 0 a b
quietly pref open ./ store
pref save 0 net host example.org
pref save 0 alpha key "quoted value
pref get 0 alpha key
pref get 0 net missing
pref write 0
pref close 0
pref get 0 net host
type store
quietly pref open ./ store
pref get 0 net host
pref dump 0
pref close 0
pref encrypt abc def
pref decrypt 2832c64bf01a42604ad41e6b54
pref decrypt 0a1b
pref decrypt 0A1B2C3D4E5F
pref decrypt 00112233445
pref encrypt 1234567890123456789012345678901234567890123456789012345678901234567890123456789
pref encrypt 12345678901234567890123456789012345678901234567890123456789012345678901234567890
pref nosuch
pref close 7
