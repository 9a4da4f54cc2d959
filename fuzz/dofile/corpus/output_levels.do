* quietly shows errors only, capture nothing, noisily restores
quietly display "not shown"
quietly display as error "an error shows"
quietly noisily display "shown again"
capture display as error "hidden"
display _rc
capture nosuchcommand
display _rc
quietly nosuchcommand
nosuchcommand
display "{res}after"
