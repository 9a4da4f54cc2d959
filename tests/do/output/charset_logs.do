* The markup's accented letters reach a text log as UTF-8 in either character set; a byte of
* the user's text passes unchanged. A markup log keeps the markup, shown again as UTF-8.
foreach cs in mac latin1 {
    set charset `cs'
    quietly log using t_`cs'.txt, text replace
    display "caf{c e'} {c C=}|" char(233) "|"
    quietly log close
    file open f using t_`cs'.txt, read
    local found 0
    file read f line
    while r(eof) == 0 {
        if `"`macval(line)'"' == "café €|" + char(233) + "|" local found 1
        file read f line
    }
    file close f
    assert `found'
}
set charset mac
quietly log using m.veml, replace
display "na{c i:}ve"
quietly log close
type m.veml
