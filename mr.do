display "Ž"
