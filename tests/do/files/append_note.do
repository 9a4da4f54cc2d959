* An append open notes a file only when it makes it: a file that is there, or a name that cannot
* be opened for another reason than its absence (a folder here), gets no note of a missing file.
file open h using new.txt, write append
file close h
file open h using new.txt, write append
file close h
mkdir adir
capture noisily file open h using adir, write append
display _rc
lumo: fh = fopen("new2.txt", "a"); fclose(fh)
lumo: fh = fopen("new2.txt", "a"); fclose(fh)
lumo: _fopen("adir", "a")
capture noisily lumo: fopen("adir", "a")
