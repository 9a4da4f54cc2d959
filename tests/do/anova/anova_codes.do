* Factor codes of any value (negative, fractional, past 65535, past 255 in a two-way term)
* give the same fit as the same factors coded 1, 2, 3, ...
clear
set obs 60
generate a = mod(_n, 3) + 1
generate b = mod(int(_n / 3), 4) + 1
generate y = mod(_n * 7, 13) + a * b
generate double aodd = cond(a == 1, -1, cond(a == 2, 0.5, 70000))
generate double bbig = b * 300
quietly anova y a b a*b
local mss = e(mss)
local rss = e(rss)
local ss3 = e(ss_3)
foreach m in "aodd b aodd*b" "a bbig a*bbig" "aodd bbig aodd*bbig" {
    quietly anova y `m'
    assert reldif(e(mss), `mss') < 1e-12 & reldif(e(rss), `rss') < 1e-12
    assert reldif(e(ss_3), `ss3') < 1e-12 & e(df_1) == 2 & e(df_2) == 3 & e(df_3) == 6
}
