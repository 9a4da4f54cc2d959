* Names of which one is a whole beginning of the other (or all of it but the last letter), UTF-8
* names and names of 1 and 32 characters: the tables that shorten names end normally, and so
* does a dataset saved and used again with them.
local as age_group education year_of_birth x a qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq
local as `as' qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq Zürichbevölkerung xäöüäöüäöüä
local bs age_group_group education_education year_of_birth_birth xx a_long_name_that_ends_in_a
local bs `bs' qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq qqqqqqqqqqqqqqqq Zürichbevölkerung_Zürichg xäöüäöüäöüäöüä
local n 0
forvalues i = 1/9 {
    local a : word `i' of `as'
    local b : word `i' of `bs'
    clear
    set obs 3
    generate `a' = _n
    generate `b' = _n^2
    list
    list `a'
    list in 1
    describe
    correlate
    summarize
    tabulate `a' `b'
    clist
    display abbrev("`a'", 8) " " abbrev("`b'", 8)
    save pair, replace
    use pair, clear
    list, clean
    assert `b' == `a'^2
    local ++n
}
assert `n' == 9
