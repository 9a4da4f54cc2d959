* The markup's accented letters reach text logs and translations as UTF-8 in either character
* set; a byte of the user's text passes unchanged.
program hasline
    args file want
    tempname f
    file open `f' using `file', read
    local found 0
    file read `f' line
    while r(eof) == 0 {
        if strpos(`"`macval(line)'"', `"`want'"') local found 1
        file read `f' line
    }
    file close `f'
    assert `found'
end
foreach cs in mac latin1 {
    set charset `cs'
    quietly log using t_`cs'.txt, text replace
    display "caf{c e'} {c n~}|" char(233) "|"
    quietly log close
    hasline t_`cs'.txt `"café ñ|`=char(233)'|"'
}
set charset mac
quietly log using m.veml, replace
display "na{c i:}ve"
quietly log close
log translate m.veml m.txt
hasline m.txt "naïve"
log html m.veml m.html
hasline m.html "naïve"
