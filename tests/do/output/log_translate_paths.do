* Unquoted file names of log translate may hold / and -, as every file name may.
log using a.veml
display "hi"
log close
mkdir b
log translate a.veml b/c.txt
confirm file b/c.txt
log translate a.veml b/d-e, replace
confirm file b/d-e.log
