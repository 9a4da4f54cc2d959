* confirm: each form, its codes and its messages
set obs 3
generate x = _n
generate str5 make = "a"
generate byte b = 1
confirm existence
confirm existence a
* every word is examined, each bad one reported
confirm names a 1b _c 2c
confirm names if
confirm names
confirm numeric variable make
confirm string variable make
confirm variable ma
confirm variable ma, exact
confirm variable
confirm byte variable b x
confirm str5 variable make
confirm new variable q q
confirm new variable x
confirm new variable q r
confirm integer number 3.0
confirm number 3.0
confirm number 1e3
confirm number -1.5e-2
confirm number 1 2
confirm number abc
confirm number
confirm integer number
confirm foo number 1
confirm date format %9.0g
confirm format %td
confirm numeric format %td
confirm string format %~12s
confirm str format %9.2f
confirm ts format %tq
confirm ts format %td
confirm format %td extra
confirm ts format
confirm bla format %9s
confirm matrix
confirm matrix nosuch
confirm scalar e(x)
confirm scalar
confirm bla bla
* a file that exists is never touched by confirm new file
! echo kept > here.txt
confirm new file here.txt
confirm file here.txt
type here.txt
confirm new file fresh.txt
confirm file fresh.txt
confirm file nosuch/dir/x.txt
confirm new file nosuch/dir/x.txt
confirm file
confirm file a.txt b
