local i 0
while `i' < 400 {
  local ++i
}
assert `i' == 400
