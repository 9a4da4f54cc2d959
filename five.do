display 3
display 4
display 5
display 6
display 7
