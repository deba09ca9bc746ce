# Writes "dwtable": the bounds of the Durbin-Watson statistic for a regression with a constant,
# computed from the bounding distributions of Durbin and Watson (Biometrika 37, 1950) by
# Imhof's inversion of the characteristic function (Biometrika 48, 1961), the method of the
# published bounds tables for 6 to 200 observations (Savin and White, Econometrica 45, 1977).
# Layout: 3 blocks (dL at .01, dL at .05, dU at .05) of 50 rows x 20 columns of little-endian
# 32-bit floats; row r = number of cases (6..39, 40, 45..95 by 5, 100, 150, 200, unused),
# column c = c + 1 regressors besides the constant; 0 where no bound is given (n < k + 5).
# Run: Rscript resources/dwtable.R resources/dwtable
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[1] else "dwtable"

rows <- c(6:39, 40, seq(45, 95, 5), 100, 150, 200)

# P(sum(w * z^2) / sum(z^2) < x) for independent standard normal z.
imhof_below <- function(w, x) {
  mu <- w - x
  f <- function(u) {
    theta <- 0.5 * colSums(atan(outer(mu, u)))
    rho <- exp(0.25 * colSums(log1p(outer(mu^2, u^2))))
    sin(theta) / (u * rho)
  }
  v <- integrate(f, 0, Inf, subdivisions = 2000L, rel.tol = 1e-9, abs.tol = 1e-11)$value
  0.5 - v / pi
}

bound <- function(n, k, alpha, upper) {
  nu <- 2 * (1 - cos(pi * (0:(n - 1)) / n))  # eigenvalues of the difference matrix
  m <- n - k - 1
  w <- if (upper) nu[(k + 2):n] else nu[2:(m + 1)]
  uniroot(function(x) imhof_below(w, x) - alpha, c(min(w) + 1e-9, max(w) - 1e-9),
          tol = 1e-10)$root
}

table <- array(0, dim = c(20, 50, 3))  # column, row, block
for (r in seq_along(rows)) {
  n <- rows[r]
  for (k in 1:20) {
    if (n < k + 5) next
    table[k, r, 1] <- bound(n, k, 0.01, FALSE)
    table[k, r, 2] <- bound(n, k, 0.05, FALSE)
    table[k, r, 3] <- bound(n, k, 0.05, TRUE)
  }
}
con <- file(out, "wb")
writeBin(as.vector(table), con, size = 4, endian = "little")
close(con)
cat(sprintf("n=15 k=1: dL01 %.3f dL05 %.3f dU05 %.3f\n", table[1, 10, 1], table[1, 10, 2], table[1, 10, 3]))
cat(sprintf("n=100 k=5: dL01 %.3f dL05 %.3f dU05 %.3f\n", table[5, 47, 1], table[5, 47, 2], table[5, 47, 3]))
