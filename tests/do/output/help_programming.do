* Words programmers look up lead to the page that explains them
foreach w in byable sortpreserve {
  _findhlpalias `w'
  assert "`r(name)'" == "program"
}
