* An expression that fails inside a macro expansion stops its line with the expression's code:
* the line does not run with the reference left empty.
program define tryexp
    global ran
    local x `=`0''
    global ran "`x'"
end
foreach c in "1+|198" "nosuch|111" `"1 + "a"|109"' "2*3|0" {
    gettoken e c : c, parse("|")
    gettoken bar rc : c, parse("|")
    capture tryexp `e'
    assert _rc == `rc'
    assert "$ran" == cond(`rc' == 0, "6", "")
}
