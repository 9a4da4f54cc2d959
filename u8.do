display "é"
