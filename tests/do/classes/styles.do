* The compiled style and grid member programs
local d : env NEXUM_TESTDIR
global S_ADO "`d';."
* grid: bounds at or after the position move by one
.g = .grid.new
.g._shift_at g rows 3
display "`.g.minrows' `.g.maxrows'"
.g.maxrows = (.)
.g._shift_at g rows 3
display "`.g.minrows' `.g.maxrows'"
capture noisily .g._shift_at g rows
display _rc
* style: a named style of the current scheme
.scm = .scheme.new
local k `.scm.objkey'
set curscm `k'
display ("`c(curscm)'" == "`k'")
.ls = .linestyle.new
.ls.setstyle, style(dashed)
display "`.ls.color' `.ls.width' `.ls.styledex'"
.ls.setstyle, style(dashed)
display "[`.ls.stylename']"
.__STYLES = .null.new
.__STYLES.Declare array linestyle
.__STYLES.linestyle.Arrpush "solid"
.__STYLES.linestyle.Arrpush "dash"
display "[`.ls.stylename']"
* shared with the scheme's style object until reset again
.scm.linestyle._refs[3].color = "blue"
display "`.ls.color'"
* an unknown name: the note, then the scheme is asked
.ls.setstyle, style(nosuch)
display "`.ls.styledex'"
* an attribute marked as set runs _Set_Attrib
.ls.color_hasset = 1
.ls._reset_attrib .scm.linestyle._refs[3] color
.ls._reset_attrib
capture noisily .ls._reset_attrib .scm.linestyle._refs[3] nosuch
display _rc
.ls._restyle 7
capture noisily .ls._restyle x
display _rc
display "[`.ls._unabbrev   thin line ']"
* the scheme's own choice, asked for the proxy's name
.ls.setstyle, style(scheme)
display "`.ls.styledex'"
.ls.Declare string proxy = "foo"
.ls.setstyle, style(scheme)
display "`.ls.styledex' `.ls.width' [`.ls.stylename']"
