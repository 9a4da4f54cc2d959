* The graph editor's command without a graph window: only debug acts.
capture _gedi debug 5
di _rc
capture _gedi debug -1
di _rc
capture _gedi debug
di _rc
capture noisily _gedi nonsense
di _rc
capture _gedi extent line .nosuch 1 2 3 4
di _rc "[`_gedi(mode)'] [`_gedi(recording)']"
display "`_gedi(mode)'"
* Level 2 echoes every line of the command, even under quietly.
_gedi debug 2
quietly _gedi nonsense
_gedi debug 0
