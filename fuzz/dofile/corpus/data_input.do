* input: new variables on an empty dataset, appended observations, new variables for
* existing observations, value labels made automatically, and the errors
capture noisily input
display _rc
* the third observation has too few values at first and is asked again
input x str8 name y
1 "John Doe" 3
2 Mary 4
3 Bob
3 Bob 5
end
list
* no variable list: observations are appended
input
4 Ann 6.5e1
end
* new variables for the existing observations; end leaves the rest missing
input z
7
end
input w, automatic
yes
no
yes
end
list
* with label, texts of the value label are read; others are asked again
input, label
5 Eve 1 2 maybe
5 Eve 1 2 no
end
list w
* end at once on an empty dataset leaves no new variable
input q, clear
end
_describe
* a dataset with variables but no observations asks for nothing
generate p = 1
input r
_describe
capture noisily input x2 in 1
display _rc
