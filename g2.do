a
bb
ccc
