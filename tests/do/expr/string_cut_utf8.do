* A string cut to its limit ends on a whole character, whatever road cut it: letters of two,
* three and four bytes behind a prefix of 0 to 3 bytes, so that the limit falls at every place
* inside a letter. `want' is the whole letters that fit behind the prefix.
program define long_macro, rclass
    return local text `"`0'"'
end
set obs 1
generate str244 v = ""
foreach letter in é 東 😀 {
    local b = length("`letter'")
    local n = 60 / `b'
    local piece : display _dup(`n') "`letter'"
    local n = 300 / `b'
    local long : display _dup(`n') "`letter'"
    forvalues p = 0/3 {
        local pre = substr("abc", 1, `p')
        * the whole letters within 244 bytes, the 243 of an r() macro in an expression, and
        * regexr's 245
        foreach limit in 244 243 245 {
            local k = floor((`limit' - `p') / `b')
            local w : display _dup(`k') "`letter'"
            local want`limit' `"`pre'`w'"'
        }
        local want `"`want244'"'
        * a literal, in an expression and stored
        assert "`pre'`long'" == "`want'"
        replace v = "`pre'`long'"
        assert v == "`want'"
        generate str244 g = "`pre'`long'"
        assert g == "`want'"
        * a join of pieces, and of a variable with itself
        replace v = "`pre'" + "`piece'" + "`piece'" + "`piece'" + "`piece'" + "`piece'"
        assert v == "`want'"
        replace g = "`piece'`piece'`piece'"
        replace g = "`pre'" + g + g
        assert g == "`want'"
        * substr of a longer text, stored; a macro expanded into a variable
        replace v = substr("`pre'" + "`piece'" + "`piece'" + "`piece'" + "`piece'" + "`piece'", 1, 300)
        assert v == "`want'"
        local m = "`pre'`long'"
        assert `"`m'"' == "`want'"
        replace v = "`m'"
        assert v == "`want'"
        * the string functions that make longer texts
        assert subinstr("`pre'xx", "x", "`piece'`piece'`piece'", .) == "`want'"
        local x = plural(2, "`pre'`piece'`piece'", "+`piece'`piece'`piece'")
        assert `"`x'"' == "`want'"
        local x = regexr("`pre'" + "`piece'" + "`piece'" + "x", "x", "`piece'`piece'`piece'")
        assert `"`x'"' == "`want245'"
        * an r() macro read in an expression keeps 243 bytes
        long_macro `pre'`long'
        assert r(text) == "`want243'"
        * a string scalar, set by a command and by Lumo
        scalar sc = "`pre'`long'"
        assert sc == "`want'"
        lumo: nx_strscalar("sc", "`pre'" + 5 * "`piece'")
        assert sc == "`want'"
        drop g
    }
}
* c(pwd) in folders whose names are 80 letters of three bytes behind 0 to 2 bytes
local here = c(pwd)
local letters : display _dup(80) "東"
forvalues p = 0/2 {
    local pre = substr("ab", 1, `p')
    mkdir "`pre'`letters'"
    cd "`pre'`letters'"
    assert length(c(pwd)) == length("`here'") + 1 + `p' + 3 * floor((243 - length("`here'") - `p') / 3)
    cd ..
}
