* Class statements at the prompt: declaration, assignment, references in macros
.x = 5
.x = `.x' * 2
display "`.x'"
.s = "abc"
capture noisily .s = 5
display _rc "|`.s'"
.a = {1, "a,b", [1+1]}
.a[7] = "z"
display "`.a.arrnels'|`.a[2]'|`.a[3]'|`.a[5]'"
capture noisily .a.Arrpush "x" y
display _rc
.a.Arrpush hello world
display "`.a[8]'|`.a.arrnels'"
.e = {1,,3}
display "[`.e[2]'][`.e.arrnels']"
.double d
display "[`.d'][`.nosuch']"
capture noisily .double d
display _rc
.y = 7
.x.ref = .y.ref
.y = 8
display "`.x'"
capture noisily .x = .y.ref
display _rc "|`.x'"
.z = 1
.z : .y.ref
.y = 9
display "`.z'"
capture noisily .a.b = 5
display _rc
capture noisily .x.nosuch
display _rc
capture noisily .x.ref_n - 1
display _rc
display "`.x.ref_n + 2'|`.x.ref_n - 2'"
display "`.x.isa'|`.a.isa'|`.s._typecode'"
set dp comma
.f = 1.5
display "`.f'"
set dp period
capture noisily class exit
display _rc
capture noisily class nosuch
display _rc
capture noisily class set logging sometimes
display _rc
* statements of a loop each begin with empty literal pools
.cnt = 0
forvalues i = 1/400 {
.cnt = `.cnt' + 1.5
}
display "`.cnt'"
