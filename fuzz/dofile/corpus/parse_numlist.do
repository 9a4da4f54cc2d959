* number lists
numlist "10[-5]0"
display r(numlist)
numlist "0(0.1)1"
display r(numlist)
numlist "0.1(0.1)0.3"
display r(numlist)
numlist "1 3:9"
display r(numlist)
numlist "1 3 to 9"
display r(numlist)
numlist "5/1"
display r(numlist)
numlist "1, 2, 3"
display r(numlist)
numlist "3 1 2", sort
display r(numlist)
numlist "1/4", max(3)
numlist "1", min(2)
numlist "1 2 2", ascending
numlist "1/5", descending
numlist "0 10", range(>=0 <10)
numlist "0", range(>0)
numlist "0(0.5)2", integer
numlist "3:9"
numlist "5 3:9"
numlist "."
numlist ".", missingokay
display r(numlist)
numlist "1/."
