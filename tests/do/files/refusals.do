* A folder is called a folder by a writer or an erase.
* A FIFO that filefilter refuses is not said to be replaced.
* Append's kind note counts only the values it makes missing.
mkdir fold.dta
capture noisily erase fold.dta
display _rc
capture noisily postfile h x using fold.dta, replace
display _rc
set obs 1
generate x = 1
capture noisily save fold.dta, replace
display _rc
shell printf 'a\n' > src.txt
shell mkfifo ffo
capture noisily filefilter src.txt ffo, from("a") to("b") replace
display _rc
clear
input str3 a_variable_name_of_thirty_two_ch
"1"
""
"x"
""
end
save u, replace
clear
input a_variable_name_of_thirty_two_ch
5
end
append using u
