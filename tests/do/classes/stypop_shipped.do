* With the ado path as installed, the style population makes its holders from the shipped empty
* class: a scheme file in the working folder is listed with its label.
foreach s in s2color s1mono {
    file open fh using scheme-`s'.scheme, write text
    file write fh `"label "Scheme `s'""' _n
    file close fh
}
stypop populate __STYLES scheme .scheme
assert "`.__STYLES.scheme.arrnels'" == "2"
assert "`.__STYLES.scheme[1]' `.__STYLES.scheme[2]'" == "s1mono s2color"
assert "`.__STYLES_LABEL.scheme[2]'" == "Scheme s2color"
.holder = .null.new
assert "`.holder.classname'" == "null"
