* The _cls command: one statement, a block, text after the closing brace
_cls .v = 1
_cls {
.v = `.v' + 1
.w = "two"
}
display "`.v'|`.w'"
_cls {
.u = 1
} x
