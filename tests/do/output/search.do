* search and lookup: matching rules and the listing of a keyword file
! printf '.e [R] regress\n.t Linear regression\n.o regress\n.a A. Writer\n.c manual\n.k regression linear model\n.k reg-ress\n.x The text of\n.this record\nFAQS /stat/reg.html\n\n' > t.key
! printf '.e FAQ\n.t Test of means\n.c faq\n.k test means t-test\n\n.e [R] old\n.t Historical\n.z\n.k regression\n\n' >> t.key
! printf '.e nj1\n.t Journal\n.t Journal two\n.c nj\n.k regression\n\n.e bad\n.q bad\n.k regression\n\n.e noclass\n.k means\n' >> t.key
search regression, using(./t.key)
display r(matches) " " r(entries)
search regr, using(./t.key)
display r(matches)
search reg, using(./t.key) nodetail
search re, using(./t.key) exact
display r(matches)
search regress, using(./t.key) exact nodetail
search test of means, using(./t.key)
search means regression, using(./t.key) or noseparate nodetail
search regression, using(./t.key) nxb nodetail
search regression, using(./t.key) hist nodetail
search writer, using(./t.key) author
search re, using(./t.key) entry nodetail
capture search , using(./t.key)
display _rc
capture search x, using(nosuch)
display _rc
capture search x, net author
display _rc
* using() adds the suffix key only to a name without one of its own
search test, using(t.key) nodetail
capture noisily search x, using(nosuch.key)
display _rc
capture noisily search x, using(nosuch)
* a title that does not fit after its entry goes on a line of its own, and no word is cut
! printf '.e [help] capture, quietly, noisily, nobreak, break\n.t run a command with its output or errors handled\n.o capture\n.k layout\n\n' > w.key
! printf '.e [help] fits\n.t a title of sixty-four characters that ends right at column 78 ok\n.o fits\n.k layout\n\n' >> w.key
! printf '.e [help] over\n.t a title of sixty-five characters, one more than the line has room\n.o over\n.k layout\n\n' >> w.key
! printf '.e [help] log, cmdlog\n.t keep a record of the session\n.o log\n.a A. Writer\n.k layout\n\n' >> w.key
search layout, using(./w.key)
set linesize 50
search layout, using(./w.key)
set linesize 79
