* type: a file as text, tabs shown or expanded, long lines in pieces, starbang lines only
shell printf '*! version 1.0\na\tb\n*! second\n%0200d\nlast' 0 > f.txt
type f.txt
type f.txt, showtabs
type f.txt, starbang
type nosuch.txt
type f.txt, bogus
