# Writes R's iris as tests/do/ml/iris.csv for the test of _mlogit on separable outcomes (run
# from the repository root: Rscript stats/ml/testdata/make_iris_csv.R).
d <- iris
names(d) <- c("sl", "sw", "pl", "pw", "species")
write.csv(d, file.path("tests", "do", "ml", "iris.csv"), row.names = FALSE)
