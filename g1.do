a
bb
ccc