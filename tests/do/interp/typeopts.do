* type and which: options read to the end of the line; repeats taken, unknown words and stray text refused
shell printf '*! v1\na\tb\n' > f.txt
type f.txt, s a
type f.txt, asis asis
type f.txt,showtabs
type f.txt, vem
type f.txt, starb veml
type f.txt, starb veml asis
type f.txt, ASIS
type f.txt, showtabsx
type f.txt, asis bogus showtabs
type f.txt extra
which display, a
which display, all all
which display, al bogus
which display, alll
which display extra
