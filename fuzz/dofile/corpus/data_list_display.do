* list: the display layout, in which each observation is a box of its own
set obs 2
generate str20 first_long_string = "alpha beta gamma"
generate str18 second_string = "the second value"
generate number_one = 12345
generate str14 third_string = "lorem ipsum"
generate x = 7
set linesize 40
* three blocks of different natural widths drawn equally wide
list
list, header
list x number_one, sum mean display
list x, display header(1)
