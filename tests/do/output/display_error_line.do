* display: a failure after some items leaves them written, and the message
* goes on a line of its own; text display writes as error stays on its line
display 1 2 +
display "a" 1 +
display "a" nosuchvar
display "a" %zz 1
display "a" _char(0)
display as error "a" 1 +
display "a" _request(1x)
display "a" as error "b"
quietly display "q" 1 +
