* exit ends a do-file with 0 or a computed code; error fails with its code; 64 levels at most
shell printf 'display "one"\nexit\ndisplay "not"\n' > e1.do
shell printf 'display "two"\nexit 190+8\ndisplay "not"\n' > e2.do
shell printf 'run rec\n' > rec.do
do e1
do e2
do rec
error 0
error 101
error 2.6
error .
error "a"
exit 5, foo
display "still here"
