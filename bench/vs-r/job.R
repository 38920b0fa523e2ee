# The work of job.cmd: read the 3000 x 100 values of big.txt, then the five-number summary and
# the boxplot statistics of each column, and the boxplots of all columns without drawing them.
x <- scan("big.txt", skip = 1, quiet = TRUE)
m <- matrix(x, ncol = 100, byrow = TRUE)
for (j in seq_len(ncol(m))) {
  f <- fivenum(m[, j])
  s <- boxplot.stats(m[, j])
}
b <- boxplot(as.data.frame(m), plot = FALSE)
