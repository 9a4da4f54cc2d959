# Makes rquotes.csv, read by sheetquotes.do (run from this folder with Rscript): write.csv's own
# form, with its row names, quoted strings, doubled quotes, a comma and a line end inside a
# string, NA in a string column and numbers written to 15 digits.
d <- data.frame(
  id = 1:5,
  s = c('he said "hi"', "a, b", '""', NA, "two\nlines"),
  x = c(1.5, 1000 / 3, -2, 0, 1e-10),
  stringsAsFactors = FALSE)
write.csv(d, "rquotes.csv")
