* _byobs: recursions, scores, missing values, and the block's failures and skipping
set obs 5
generate t = _n
sort t
char _dta[_TStvar] t
generate y = 1
_byobs {
update y = 2*L.y if t>1
}
list y, noobs clean
* score: coefficients named x and _cons
generate x = _n
replace x = . in 3
generate z = .
matrix b = (2, 1)
matrix colnames b = x _cons
_byobs {
  score z = b
}
list x z, noobs clean
_byobs {
  score z = b, missval(0)
}
list z, noobs clean
matrix mv = (10, 0)
_byobs {
  score z = b, missvec(mv)
}
list z, noobs clean
matrix mv = (10)
_byobs {
  score z = b, missvec(mv)
}
matrix mv = (10, 0, 30)
_byobs {
  score z = b, missvec(mv)
}
* the second equation of a vector; its missvec element counts from the equation's first column
matrix b2 = (9, 2, 1)
matrix colnames b2 = e1:x e2:x e2:_cons
matrix mv2 = (100, 7)
_byobs {
  score z = b2, equation(e2) missvec(mv2)
}
list z, noobs clean
* an update sees a score stored before it at the same observation
generate w = .
_byobs {
  score z = b, missval(0)
  update w = z + 100
}
list z w, noobs clean
* an expression missing at an observation stores missval
_byobs {
  update w = 1/(x-2), missval(0)
}
list w, noobs clean
* the block's if and in leave other observations alone
replace w = 0
_byobs {
  update w = t
} if t > 1 in 1/4
list w, noobs clean
* a closing brace ending the last subcommand's line
_byobs {
  update w = 7 }
list w, noobs clean
* a comment after the opening brace
_byobs { * a comment
  update w = 8
}
display w[1]
* errors consume the block; the do-file goes on after its closing brace
_byobs {
  generate q = 1
  update w = 9
}
display w[1]
_byobs {
  update w = 1
} foo
_byobs {
  update w = 1 foo
}
_byobs {
  update nosuch = 1
}
_byobs {
  update w = 1, nosuch
}
_byobs {
  update w = 1 in 1
}
_byobs {
  score z = nosuch
}
matrix bb = (1 \ 2)
_byobs {
  score z = bb
}
_byobs update y=1
_byobs
* a block inside a false condition is passed over unread
if 0 {
  _byobs {
    generate q = 1
    update w = 2
  }
  display "not shown"
}
display w[1]
* 128 subcommands run; a 129th is refused
foreach n in 128 129 {
    file open fh using blk`n'.do, write
    file write fh "_byobs {" _n
    forvalues i = 1/`n' {
        file write fh "  update w = `i'" _n
    }
    file write fh "}" _n
    file close fh
}
capture noisily quietly do blk128.do
display _rc " " w[1]
capture noisily quietly do blk129.do
display _rc " " w[1]
* a target that is the sort key truncates the key there: the time variable no longer sorts the data
_byobs {
  update t = t
}
_byobs {
  update w = L.t
}
