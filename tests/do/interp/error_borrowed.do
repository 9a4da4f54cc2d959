* error: codes that borrow another code's message still fail with their own code
foreach c in 100 101 106 110 111 132 133 180 198 200000 {
    capture noisily error `c'
    display "r(" _rc ")"
}
