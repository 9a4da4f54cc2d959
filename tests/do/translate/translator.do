* the translator command: the list, the tables of every kind, set and reset
quietly transmap query hlp
translator query
assert "`r(suffix)'" == "veml"
translator query veml2txt
return list
translator q veml2ps
assert "`r(fontsize)'" == "9" & "`r(lmargin)'" == "1.00" & "`r(pagesize)'" == "letter"
assert "`r(pagewidth)'" == "8.50" & "`r(pageheight)'" == "11.00" & "`r(scheme)'" == "monochrome"
assert "`r(cust1_result_color)'" == "  0   0   0" & "`r(cust2_error_color)'" == "255   0   0"
assert "`r(cust2_link_color)'" == "  0   0 255" & "`r(cust2_link_underline)'" == "on"
assert "`r(linesize)'" == ""
translator query log2prn
translator query veml2pdf
translator query gph2ps
return list
translator query gph2eps
translator query gph2prn
translator query gph2pdf
assert "`r(resx)'" == "72"
* refusals
translator query Veml2ps
translator query Graph2png
translator frob
translator
translator set veml2ps headertext abc
translator set veml2ps headertext "a header longer than forty-seven characters is cut short"
quietly translator query veml2ps
display "`r(headertext)'|"
translator set txt2ps pagewidth 9
translator set txt2ps pagesize custom
translator set txt2ps pagewidth 9
translator query txt2ps
translator set veml2prn lmargin 25
translator set veml2prn cust1_link_color 0 0 256
translator set veml2prn cust1_link_color 0 0 x
translator set veml2prn cust1_link_color 0 0
quietly translator query veml2prn
assert "`r(cust1_link_color)'" == "  0   0   0"
translator set veml2prn cust1_link_color 10 20 30
translator set log2prn scheme color
translator set veml2pdf scheme color
translator set gph2prn orientation "up"
translator set gph2prn orientation "landscape"
translator set gph2prn orientation landscape
translator set gph2eps orientation landscape
translator set gph2ps pagesize A4
translator set Graph2png anything at all
translator set veml2txt linesize 10
translator set veml2ps fontsize 0
translator set veml2ps fontsize 2x
translator set veml2ps lmargin abc
translator set veml2ps header yes
translator set veml2ps header
translator set veml2ps header on extra
translator set veml2ps pagesize a5
translator set veml2ps scheme bogus
translator set veml2ps frob 1
translator set veml2ps
translator set
translator reset
translator reset nosuch
translator set veml2prn user "someone"
translator reset veml2prn
translator query veml2prn
translator query gph2prn
translator query gph2eps
translator query gph2ps
translator reset gph2prn
quietly translator query gph2prn
assert "`r(orientation)'" == "portrait"
translator reset Graph2gif
