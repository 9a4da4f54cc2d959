* which: built-in commands by full or abbreviated name; unknown names and file types refused
which display
which di, all
which display.ado
which nosuchcommand
which display.txt
which display, bogus
