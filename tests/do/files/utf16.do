* A text file saved as UTF-16 ("Unicode text", with its byte-order mark or without, in either
* byte order) is read as the UTF-8 text it holds by every text reader: insheet, infile, infix
* and a dictionary, and the do-file reader.
program define u16file
    * u16file name le|be|le0|be0 unit...: the mark (none for le0 and be0), then each code unit
    * in that byte order
    gettoken name 0 : 0
    gettoken order 0 : 0
    local mark 65279
    if inlist("`order'", "le0", "be0") local mark
    local order = substr("`order'", 1, 2)
    file open h using `name', write binary replace
    foreach u in `mark' `0' {
        local hi = floor(`u' / 256)
        local lo = mod(`u', 256)
        if "`order'" == "le" file write h %1bu (`lo') %1bu (`hi')
        else file write h %1bu (`hi') %1bu (`lo')
    }
    file close h
end
* "city<tab>n" then "Zürich €<tab>5" and "x😀<tab>6", with CR LF line ends
local head 99 105 116 121 9 110 13 10
local r1 90 252 114 105 99 104 32 8364 9 53 13 10
local r2 120 55357 56832 9 54 13 10
local r3 90 252 114 105 99 104 32 53 10
local r4 90 252 114 105 99 104 32 8364 32 53 10
foreach order in le be le0 be0 {
    u16file sheet.txt `order' `head' `r1' `r2'
    insheet using sheet.txt, clear
    assert _N == 2 & c(k) == 2
    assert city[1] == "Zürich €" & city[2] == "x😀"
    assert n[1] == 5 & n[2] == 6
    u16file plain.txt `order' `r3' `r2'
    infile str20 city n using plain.txt, clear
    assert _N == 2 & city[1] == "Zürich" & n[1] == 5 & city[2] == "x😀" & n[2] == 6
    * fixed columns are bytes of the UTF-8 text: "Zürich €" takes 11
    u16file fixed.txt `order' `r4' `r3'
    infix str11 city 1-11 n 13 using fixed.txt, clear
    assert city[1] == "Zürich €" & n[1] == 5
    file open f using fixed.dct, write text replace
    file write f "infix dictionary using fixed.txt {" _n "str11 city 1-11" _n "}" _n
    file close f
    infix using fixed.dct, clear
    assert _N == 2 & city[1] == "Zürich €" & city[2] == "Zürich 5"
}
* a do-file saved as UTF-16 runs as the text it holds: global u16 "ü"
foreach order in le be le0 be0 {
    global u16
    u16file u16.do `order' 103 108 111 98 97 108 32 117 49 54 32 34 252 34 13 10
    run u16.do
    assert "$u16" == "ü"
}
* Without the mark, whatever the alphabet: text that begins with Cyrillic letters (as R's
* write.csv with fileEncoding "UTF-16LE" leaves a Russian header) or with CJK ones, in both byte
* orders, through every reader. Each alphabet: the sheet, free text, fixed text of equal byte
* widths, the do-file that sets u16, and the texts the readers give.
local sheet_cy 1048 1084 1103 44 1043 1086 1088 1086 1076 10 1040 1085 1103 44 49 10 1041 1086 1088 1103 44 50 10
local free_cy 1040 1085 1103 32 49 10 1041 1086 1088 1103 32 50 10
local fixed_cy 1040 1085 1103 32 49 10 1070 1083 1103 32 50 10
local do_cy 42 32 1055 1088 1080 1074 1077 1090 10 103 108 111 98 97 108 32 117 49 54 32 34 1052 1080 1088 34 10
local want_cy Аня Боря Юля Мир
local sheet_cj 21517 21069 44 37117 24066 10 19968 37070 44 49 10 33457 23376 44 50 10
local free_cj 19968 37070 32 49 10 33457 23376 32 50 10
local fixed_cj `free_cj'
local do_cj 42 32 21517 21069 10 103 108 111 98 97 108 32 117 49 54 32 34 37117 24066 34 10
local want_cj 一郎 花子 花子 都市
foreach a in cy cj {
    tokenize `want_`a''
    foreach order in le0 be0 {
        u16file sheet.csv `order' `sheet_`a''
        insheet using sheet.csv, clear
        assert _N == 2 & c(k) == 2
        assert v1[1] == "`1'" & v1[2] == "`2'" & v2[1] == 1 & v2[2] == 2
        u16file free.txt `order' `free_`a''
        infile str12 name n using free.txt, clear
        assert _N == 2 & name[1] == "`1'" & name[2] == "`2'" & n[2] == 2
        file open f using free.dct, write text replace
        file write f "infile dictionary using free.txt {" _n "str12 name" _n "n" _n "}" _n
        file close f
        infile using free.dct, clear
        assert _N == 2 & name[1] == "`1'" & name[2] == "`2'" & n[2] == 2
        u16file fixed.txt `order' `fixed_`a''
        infix str6 name 1-6 n 8 using fixed.txt, clear
        assert _N == 2 & name[1] == "`1'" & name[2] == "`3'" & n[2] == 2
        global u16
        u16file u16.do `order' `do_`a''
        run u16.do
        assert "$u16" == "`4'"
    }
}
