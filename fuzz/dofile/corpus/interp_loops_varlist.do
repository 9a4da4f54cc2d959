* foreach over variable lists: existing names (abbreviations and wildcards expanded) and new names
set obs 2
generate alpha = 1
generate b2 = 2
generate b3 = 3
foreach v of varlist al b* {
  display "`v'"
}
foreach v of newlist n1 n2 {
  display "`v'"
}
foreach v of newlist alpha {
}
foreach v of varlist nosuch {
}
