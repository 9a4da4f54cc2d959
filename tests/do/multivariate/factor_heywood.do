* A maximum-likelihood factor solution with a uniqueness at its bound of 0 (a Heywood case, R's
* swiss with two factors: education) notes that its tests may not apply, also on replay; the
* one-factor solution, inside the bounds, has no note
local d : env NEXUM_TESTDIR
insheet using "`d'/swiss.csv", clear
factor_cmd8 fertility agriculture examination education catholic infant_mortality, ml factors(2) nolog
factor_cmd8
factor_cmd8 fertility agriculture examination education catholic infant_mortality, ml factors(1) nolog
