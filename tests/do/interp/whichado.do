* which finds ado-files along the ado path with their version lines, and system files by suffix
shell printf "*! version 2.1  a test program\\n* not a version line\\n*! second line\\nprogram define myprog\\ndisplay 42\\nend\\n" > myprog.ado
which myprog
myprog
which myprog.ado, all
which display
which nosuch.hlp
which x.exe
which nosuch
which 1abc
