# Writes R's swiss as tests/do/multivariate/swiss.csv for the test of a maximum-likelihood factor
# solution with a uniqueness at 0 (run from the repository root:
# Rscript stats/multivariate/testdata/make_swiss_csv.R).
d <- swiss
names(d) <- tolower(gsub(".", "_", names(d), fixed = TRUE))
write.csv(d, file.path("tests", "do", "multivariate", "swiss.csv"), row.names = FALSE)
