* With the ado path as installed, the style population makes its holders from the shipped empty
* class: the shipped scheme comes first by its sequence, and scheme files in the working folder
* are listed after it with their labels.
foreach s in s9test s1mono {
    file open fh using scheme-`s'.scheme, write text
    file write fh `"label "Scheme `s'""' _n
    file close fh
}
stypop populate __STYLES scheme .scheme
assert "`.__STYLES.scheme.arrnels'" == "3"
assert "`.__STYLES.scheme[1]' `.__STYLES.scheme[2]' `.__STYLES.scheme[3]'" == "s2color s1mono s9test"
assert "`.__STYLES_LABEL.scheme[1]'" == "s2 color"
assert "`.__STYLES_LABEL.scheme[3]'" == "Scheme s9test"
.holder = .null.new
assert "`.holder.classname'" == "null"
