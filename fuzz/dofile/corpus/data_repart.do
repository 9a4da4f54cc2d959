* the partition of the data area: record width against observations
showpoint
_repart width 100
showpoint
_repart width + 1
showpoint
_repart width - 1
showpoint
_repart obs 20000
showpoint
* refused requests change nothing
_repart width 100000
_repart obs 10
_repart
_repart width
_repart width 1.5
_repart width 10 20
_repart height 10
memory now
quietly memory
showpoint
