display "marked"
program define bomp
display 1
end
bomp
