* checksum: the listing form and its r(), the .sum files it writes, and refusals
file open f using abc.txt, write replace
file write f "abc"
file close f
file open f using empty.txt, write replace
file close f
checksum abc.txt
return list
checksum using empty.txt
checksum abc.txt, save
type abc.sum
checksum abc.txt, save
checksum abc.txt, save replace
checksum abc.txt, saving(x.sum, replace)
type x.sum
checksum abc.txt, replace
checksum none.txt
checksum abc.txt, sa(y.sum)
type y.sum
