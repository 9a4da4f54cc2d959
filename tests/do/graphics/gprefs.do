* gprefs: the screen preferences and colour schemes; jitter seeds; graph text widths.
di c(jitterseed)
di c(jitterseed)
di c(jitterseed)
local w : _length "AW"
di "`w'"
gprefs query window
return list
gprefs q window
gprefs query
gprefs qu blackbg
gprefs query custom1
di "[`r(background_color)'] [`r(pen1_color)'] [`r(pen1_thick)'] [`r(pen8_color)'] [`r(symmag_all)']"
gprefs query whitebg
di "[`r(pen7_color)']"
gprefs set window scheme WHITEBG
gprefs set window xs 20
gprefs set window fontf "Courier New"
gprefs set window usegph off
gprefs set window displayt on
gprefs set window nexumf on
gprefs q win
gprefs set custom2 pen3_color 300 -5 12
gprefs set custom2 pen3_t 4
gprefs set custom2 background_c 1 2 3
gprefs set custom2 symmag_O 150
gprefs set custom2 usepens off
gprefs query custom2
di "[`r(pen3_color)'] [`r(pen3_thick)']"
* refusals change nothing
capture noisily gprefs set window xsize 0.4
di _rc
capture noisily gprefs set window xsize abc
di _rc
capture noisily gprefs set window xsize 5 6
di _rc
capture noisily gprefs set window scheme purple
di _rc
capture noisily gprefs set window fontface Times
di _rc
capture noisily gprefs set window usegphsize maybe
di _rc
capture noisily gprefs set window frob 1
di _rc
capture noisily gprefs set custom1 foo 3
di _rc
capture noisily gprefs set custom1 pen1_thick x
di _rc
capture noisily gprefs set custom1 symmag_all
di _rc
capture noisily gprefs set custom1 pen1_color 1 2
di _rc
capture noisily gprefs set custom1 pen1_color 1 x 3
di _rc
capture noisily gprefs set custom1 SYMMAG_ALL 3
di _rc
capture noisily gprefs
di _rc
capture noisily gprefs set window
di _rc
capture noisily gprefs reset
di _rc
capture noisily gprefs set blackbg pen1_color 1 2 3
di _rc
capture noisily gprefs frob
di _rc
capture noisily gprefs reset whitebg
di _rc
capture noisily gprefs set
di _rc
capture noisily gprefs query custom4
di _rc
capture noisily gprefs Set window xsize 3
di _rc
gprefs query window
gprefs query custom1
* update without a graph window shown does nothing
gprefs set window update
gprefs reset window
gprefs reset custom2
gprefs query window
gprefs query custom2
di "[`r(pen3_thick)']"
* the custom schemes and the screen preferences outlive a run
local bin : environment NEXUM_BIN
local prefs "config/Nexum 10 Preferences/Default Preferences"
shell printf "gprefs set custom2 pen3_thick 4\\ngprefs set window ysize 3.5\\n" | "`bin'" -q > /dev/null
shell grep -E "^(gschemecustom_2 pen_thick|gscreen (ysize|scheme)|gpsprinter orientation) " "`prefs'"
shell printf "quietly gprefs query custom2\\ndisplay r(pen3_thick)\\nquietly gprefs query window\\ndisplay r(ysize)\\n" | "`bin'" -q
