* Archive names: zipfile writes under the name as given, less a final period and with "~"
* expanded, and its overwrite check looks at that same file; unzipfile takes the name, else
* the name with ".zip", also when a file of that name is no archive.
shell printf "one\n" > a.txt
shell printf "keep\n" > out
shell printf "keep\n" > keep.txt
capture zipfile out. a.txt
assert _rc == 602
shell cmp -s out keep.txt || printf x > changed
capture confirm file changed
assert _rc == 601
zipfile out. a.txt, overwrite
shell cmp -s out keep.txt && printf x > unchanged
capture confirm file unchanged
assert _rc == 601
zipfile data.zip a.txt
shell printf "not an archive\n" > data
erase a.txt
unzipfile data
confirm file a.txt
erase a.txt
unzipfile out
confirm file a.txt
