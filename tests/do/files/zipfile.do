* zip archives: what zipfile and unzipfile print, and the password kept out of the echo
shell printf "one\n" > a.txt
shell printf "two\n" > b.txt
shell mkdir -p d/e d/empty && printf "deep\n" > d/e/f.txt
zipfile out.zip a.txt b.txt
zipfile out.zip a.txt b.txt
zipfile out.zip nosuch a.txt, overwrite
zipfile t.zip a.txt, level(0)
zipfile t.zip a.txt, level(10)
zipfile t.zip a.txt, nosuch
zipfile t.zip
zipfile
zipfile tree d
zipfile sec.zip a.txt, password("two words") level(9)
erase a.txt
unzipfile out
unzipfile out.zip
unzipfile out.zip a.txt, overwrite
unzipfile out.zip nosuch
shell rm -r d
unzipfile tree
unzipfile sec.zip, overwrite
unzipfile sec.zip, password("two words") overwrite
unzipfile nosuch
