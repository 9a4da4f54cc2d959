* saving and using a dataset file, preserve and restore (no variables yet)
save empty
save empty, emptyok
save empty, emptyok
save empty, emptyok replace
save , emptyok replace
save new, emptyok replace
use empty
use empty, clear nolabel
use nosuch
use empty, bogus
preserve
preserve
restore, preserve
restore
restore
restore, not
erase empty
erase empty.dta
use empty
