* The Viewer's page of a file: as-is, markup and old-style help, chosen by option or suffix
file open f using plain.txt, write replace
file write f "a {bf:brace} stays as typed" _n "second line" _n
file close f
file open f using page.veml, write replace
file write f "{veml}" _n "{title:A title} and {bf:bold}" _n
file close f
copy plain.txt plain.hlp, replace
view plain.txt
view page.veml
view plain.txt, veml
view page.veml, asis
view plain.hlp
view "plain.txt", adopath
* Requests the Viewer cannot show give the request back
view plain.txt, bogus
view plain.txt, asis extra
view nosuch.txt
view nosuch.txt, adopath
* inviewer puts a command's output into a page of its own; the command's result stays inside it
inviewer: display 2+2
inviewer display "a" _n "b"
inviewer: nosuchcommand
display "after"
