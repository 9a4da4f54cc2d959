* error: codes that borrow another code's message still fail with their own code
foreach c in 100 101 106 110 111 132 133 180 182 198 303 200000 {
    capture noisily error `c'
    display "r(" _rc ")"
}
* the file codes give the file message without a file name
foreach c in 601 602 603 608 609 610 688 692 693 699 {
    capture noisily error `c'
    display "r(" _rc ")"
}
