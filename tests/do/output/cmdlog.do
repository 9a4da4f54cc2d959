* cmdlog: typed lines reach the command log, cmdlog lines and secrets do not
quietly cmdlog using cmds
display 1+1
quietly cmdlog off
display "not recorded"
quietly cmdlog on
set httpproxypw hunter2
quietly cmdlog close
type cmds.txt
capture cmdlog close
display _rc
capture log close
display _rc
