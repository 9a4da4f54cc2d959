* The estimation-sample marker a fit leaves in the data, and the temporary variables of a
* program, through every road the program's own files take: snapshots (preserve and restore,
* a program's automatic restore), save and use, describe using, save with all, tempfiles for
* _merge and append; after a fit of each family. A variable made after the fit puts the marker
* among the others. Also run by tests/gui/marker_batch.sh in the windowed programs' batch runs.
clear
set obs 40
generate k = _n
generate y = 3 + 0.5 * k + mod(7 * k, 11)
generate x = mod(k, 5) + mod(k, 3) / 4
generate g = mod(k, 4)
generate byte b = mod(k * 7, 3) == 0
generate t = 41 - k + mod(k, 6)
generate byte d = mod(k, 5) != 0
label define gl 0 "zero" 1 "one" 2 "two" 3 "three"
label values g gl
char y[note] kept
quietly save base, replace

program define fit_regress
    quietly _regress y x if k > 3
end
program define fit_logit
    quietly _logit b x if k > 3
end
program define fit_cox
    quietly cox t x if k > 3, dead(d)
end
program define fit_anova
    quietly anova y g if k > 3
end
program define fit_manova
    quietly manova y x = g if k > 3
end
* A survey estimate posted as ado-level estimators post theirs: the sample variable becomes
* the marker where it stands.
program define fit_svy
    generate byte touse = k > 3
    quietly _svy y if touse, type(mean) b(sb) variance(sv)
    matrix colnames sb = y
    matrix colnames sv = y
    matrix rownames sv = y
    ereturn post sb sv, esample(touse)
end
* Least squares in Lumo, posted from its matrices.
lumo
void lumo_fit()
{
    X = nx_data(., "x", "touse"), J(37, 1, 1)
    Y = nx_data(., "y", "touse")
    V = invsym(X'X)
    nx_matrix("lb", (V * X'Y)')
    nx_matrix("lv", V)
}
end
program define fit_lumo
    generate byte touse = k > 3
    lumo: lumo_fit()
    matrix colnames lb = x _cons
    matrix colnames lv = x _cons
    matrix rownames lv = x _cons
    ereturn post lb lv, esample(touse)
end
* A fit that fails still leaves its marker, with no observation marked.
program define fit_failed
    capture _regress y x if k > 100
    assert _rc == 2000
end

* A program whose automatic restore brings the data back.
program define keeps_two
    preserve
    quietly keep in 1/2
    drop y
end

* A program holding temporary variables when it preserves: they go into the snapshot and come
* back with it.
program define with_temporaries
    tempvar w
    generate `w' = 2 * k
    marksample touse
    preserve
    quietly keep if `touse' & k < 3
    restore
    confirm variable `w'
    assert `w' == 2 * k & `touse' == 1
    quietly count if e(sample)
    assert r(N) == $marked
end

* Each road after a fit: the marker marks the same observations whenever it comes back, and
* no file of the user's holds it but one saved with all.
program define roads
    args family want
    use base, clear
    fit_`family'
    generate z = y + 1
    quietly count if e(sample)
    assert r(N) == `want'
    global marked = `want'
    quietly describe
    local k = r(k)
    local N = _N
    local datasig = "`: char y[note]'"
    * (a) preserve, clear, restore
    preserve
    clear
    restore
    assert _N == `N' & "`: char y[note]'" == "`datasig'" & "`: value label g'" == "gl"
    quietly count if e(sample)
    assert r(N) == `want'
    preserve
    drop x
    restore
    quietly describe
    assert r(k) == `k'
    * (b) the automatic restore at a program's end
    keeps_two
    assert _N == `N'
    quietly count if e(sample)
    assert r(N) == `want'
    with_temporaries
    * (c) a tempfile for _merge and append
    tempfile tf
    quietly save `tf'
    quietly append using `tf'
    assert _N == 2 * `N'
    quietly count if e(sample)
    assert r(N) == `want'
    quietly drop in `=`N' + 1'/l
    quietly _merge using `tf'
    assert _N == `N' & _merge == 3
    drop _merge
    quietly use `tf', clear
    quietly count if e(sample)
    assert r(N) == 0
    * (d) save, all keeps it last, and use brings it back as the sample
    use base, clear
    fit_`family'
    generate z = y + 1
    quietly save withall, replace all
    quietly describe using withall
    assert r(k) == `k'
    quietly use withall, clear
    quietly count if e(sample)
    assert r(N) == `want'
    * (e) save, describe using, use: the user's file holds no marker
    quietly save plain, replace
    quietly describe using plain
    assert r(k) == `k' & r(N) == `N'
    quietly use plain, clear
    quietly describe
    assert r(k) == `k'
    quietly count if e(sample)
    assert r(N) == 0
end

local families regress logit cox anova manova svy lumo failed
local marked 37 37 37 37 37 37 37 0
forvalues i = 1/8 {
    roads `: word `i' of `families'' `: word `i' of `marked''
}

* A file with the marker among its variables, written by a build before this one (marker/):
* the marker is dropped, everything else read; with all it was written in the middle too.
local dir : environment NEXUM_TESTDIR
foreach f in earlier earlier_all {
    use base, clear
    fit_regress
    use "`dir'/marker/`f'", clear
    quietly describe
    assert r(k) == 3 & _N == 6
    assert "`: sortedby'" == "x t"
    assert "`: value label x'" == "xl"
    quietly count if e(sample)
    assert r(N) == 0
    quietly describe using "`dir'/marker/`f'"
    assert r(k) == 3
    quietly append using "`dir'/marker/`f'"
    assert _N == 12
    quietly _merge using "`dir'/marker/`f'"
    assert _N == 12
    use if x > 0 using "`dir'/marker/`f'", clear
    quietly describe
    assert r(k) == 3 & _N == 4
    save back, replace
    use back, clear
}
