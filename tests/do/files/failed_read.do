* A file whose read fails (an I/O error: /proc/self/mem cannot be read at its start) is no
* empty file: each reader says the I/O error and returns its code.
shell ln -s /proc/self/mem mem.csv
foreach command in "type mem.csv" "type mem.csv, veml" "insheet using mem.csv, clear" "infile a using mem.csv, clear" "infix a 1-3 using mem.csv, clear" "do mem.csv" {
    capture noisily `command'
    display "`command': " _rc
}
