* window fopen, fsave, manage and menu reach the front end; the dialog words take no argument.
* Standard input is no terminal here: the file panels have no one to answer them.
window fopen mymac "Open a file"
display _rc
window fsave mymac
capture noisily window fopen
display _rc
capture noisily window fopen 1bad
display _rc
* window manage at the console: the words are checked, there is nothing to move
window manage close viewer
window manage forward graph mygraph
window manage minimize
window manage prefs save mylayout
* a named layout keeps the permanent settings; loading it brings them back
set level 90, permanently
window manage prefs save "lay one"
set level 99, permanently
window manage prefs load "lay one"
display c(level)
capture noisily window manage prefs load nosuch
display _rc
capture noisily window manage prefs save lay extra
display _rc
capture noisily window manage close window
display _rc
capture noisily window manage rename graph
display _rc
capture noisily window manage rename graph old
display _rc
capture noisily window manage close viewer name extra
display _rc
capture noisily window manage prefs load
display _rc
capture noisily window manage bogus
display _rc
* dialog words: only in full, nothing more on the line; one without an action gives 1
do_dlg
use_dlg
capture noisily use_dlg now
display _rc
capture odbcload_dlg
display _rc
capture noisily do_dl
display _rc
