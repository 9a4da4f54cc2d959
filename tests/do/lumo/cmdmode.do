* lumo: runs one statement and lists a value that is not assigned
lumo: 2 + 3
quietly lumo: 2 + 3
lumo: "ab" + "cd"
lumo: 1 - 2i
lumo: a = 1; a + a
global g 5
lumo: $g + 1
* lumo with a statement may read more lines; lumo: may not
lumo b = (1
+ 2)
lumo: b
lumo: x = (1
lumo: if (1) 2
* a failed statement makes nothing; the rest of its line never runs
lumo: y = nosuch
lumo: y
lumo: z = nosuch; 2
capture lumo: 1 + nosuch
display _rc
* a function object has no value to list
lumo: function f() return(1)
lumo: p = &f()
lumo: *p
* the interactive mode goes on after errors
lumo
x = 1 + 2
x
x = (1
+ 1)
x
x = (1,2) + (1,2,3)
describe
# frob
# set linesize 100
# nexum display 2+2
#nexum display 2+3
lumo nexum display 3+3
lumo
# query
lumo set lumostrict on
# set lumostrict off
help
y = 4; y + y
end
display "back at the prompt"
* lumo: alone ends at the first error; the lines typed go back to the prompt
lumo:
w = 7
w
end
lumo:
w = nosuch
display "after the error"
* the preprocessor's clear runs lumo_clear at the depth outside the mode
lumo: k = 5
lumo
# clear
k
end
lumo_clear extra
* end; ends the mode, a longer word does not; end on a continuation line abandons
lumo
endx = 1
endx
end;
lumo
x = (1
end
display "left with r(3000)"
