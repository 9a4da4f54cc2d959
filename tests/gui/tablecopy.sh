#!/usr/bin/env bash
# tablecopy.sh PROGRAM: Copy Table of tables in the Results window. A two-way tabulate gives one
# field a column in every row, none empty under the name spanning the columns; a one-way table
# and a list of single words copy as before.
source "$(dirname "$0")/lib.sh"
data=('set obs 8' 'gen byte foreign = _n > 5' 'gen byte rep = mod(_n,3)+1' 'label define yn 0 "no" 1 "yes"' 'label values foreign yn')
# copied COMMAND FIRST LAST: Copy Table of the lines from FIRST to LAST of its output (a table's
# last line may keep the blank that ends it).
copied() {
    for end in "$3" "$3 "; do
        run "${data[@]}" "$1" '@@ focus results text' "@@ selectlines results \"$2\" \"$end\"" '@@ action copyTable:' '@@ clipboard'
        grep -q '^@@ error lines not found' out.txt || return 0
    done
}
copied 'tabulate foreign rep' '           |               rep' '     Total |         2          3          3 |         8'
has '@@ clipboard "\t\trep\nforeign\t1\t2\t3\tTotal\n\t\t\t\t\nno\t1\t2\t2\t5\nyes\t1\t1\t1\t3\n\t\t\t\t\nTotal\t2\t3\t3\t8\n"' \
    "a two-way table"
copied 'tabulate rep' '        rep |      Freq.     Percent        Cum.' '      Total |          8      100.00'
has '@@ clipboard "rep\tFreq.\tPercent\tCum.\n\t\t\t\n1\t2\t25.00\t25.00\n2\t3\t37.50\t62.50\n3\t3\t37.50\t100.00\n\t\t\t\nTotal\t8\t100.00\n"' \
    "a one-way table"
copied 'display "  alpha" _n "    beta"' '  alpha' '    beta'
has '@@ clipboard "alpha\nbeta\n"' "single words"
finish
