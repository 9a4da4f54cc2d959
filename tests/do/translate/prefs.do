* translator settings and the extension map outlive a run; a hand-made file loads leniently
local bin : environment NEXUM_BIN
local dir : environment NEXUM_TESTDIR
local prefs "config/Nexum 10 Preferences/Default Preferences"
* first run: a setting changed, a suffix mapped
shell printf "translator set veml2ps fontsize 11\\ntransmap define txt veml\\n" | "`bin'" -q > /dev/null
shell grep -E "^(trveml2ps (fontsize|lmargin|cust1_red|headertext)|trmap[0-3]) " "`prefs'"
* second run: both are back
shell printf "quietly translator query veml2ps\\ndisplay r(fontsize)\\ntransmap query\\n" | "`bin'" -q
* third run: a file written by hand; what does not convert or fit is passed over
shell cp "`dir'/prefs_handmade.txt" "`prefs'"
shell "`bin'" -q < "`dir'/prefs_check.txt"
