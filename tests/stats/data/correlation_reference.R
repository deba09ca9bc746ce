# Reference values for the correlation-matrix tests, from R (base stats, boot, psych).
#
# Reads the case files correlation_reference.py wrote (corr_cases.csv, alpha_cases_30.csv) and
# writes, beside this script:
#   r_corr_reference.csv   mode,a,b,quantity,value in the layout of corr_reference.csv:
#                          listwise and pairwise weighted r (boot::corr), pairwise unweighted r
#                          (cor(use = "pairwise.complete.obs")), N, the stars of the N - 3
#                          test, the case count, the missing weight, the sums, means and the
#                          covariance arrays (cov.wt)
#   r_alpha_reference.csv  name,alpha: psych::alpha raw_alpha
#
# The program stores case values and weights as 32-bit floats, and the decimals in the CSVs
# (69.05, 0.36) are not float values, so every value is rounded to float before use.
#
# Significance as the program tests it: F = (N - 3) r^2 / (1 - r^2) on 1 and trunc(N - 3)
# degrees of freedom, taken here as the two-sided t tail 2 pt(-sqrt(F), df); -1 when N < 4,
# 0 when |r| > 0.99999; one-tailed is half of it. Stars: p <= 0.01 two, p <= 0.05 one.
#
# Run: Rscript tests/stats/data/correlation_reference.R

suppressPackageStartupMessages({
  library(boot)
  library(psych)
})

here <- local({
  arg <- grep("^--file=", commandArgs(FALSE), value = TRUE)
  dirname(normalizePath(sub("^--file=", "", arg)))
})

to_float <- function(x) {
  ok <- !is.na(x)
  x[ok] <- readBin(writeBin(x[ok], raw(), size = 4), "double", size = 4, n = sum(ok))
  x
}

num <- function(x) sprintf("%.17g", x)

corr_probability <- function(r, n) {
  if (n < 4) return(-1)
  if (abs(r) > 0.99999) return(0)
  f <- (n - 3) * r * r / (1 - r * r)
  df <- trunc(to_float(n - 3))
  2 * pt(-sqrt(f), df)
}

stars <- function(p) {
  if (p < 0) return(0)
  if (abs(p - 0.01) < 1e-7 || abs(p - 0.05) < 1e-7)
    stop("probability on a star boundary: choose other data")
  if (p <= 0.01) 2 else if (p <= 0.05) 1 else 0
}

# The weighted ML covariance matrix of the columns, with the weights' total.
ml_cov <- function(x, w) cov.wt(x, wt = w / sum(w), method = "ML")$cov

matrix_rows <- function(mode, x, w, listwise, weighted) {
  k <- ncol(x)
  rows <- list()
  put <- function(a, b, q, v) rows[[length(rows) + 1]] <<- c(mode, a, b, q, v)
  if (listwise) {
    keep <- complete.cases(x)
    x <- x[keep, , drop = FALSE]
    w <- w[keep]
  }
  put(0, 0, "caseCount", nrow(x))
  n_pair <- matrix(NA, k, k)
  r_pair <- matrix(NA, k, k)
  for (a in 1:k) for (b in a:k) {
    both <- !is.na(x[, a]) & !is.na(x[, b])
    n_pair[a, b] <- sum(w[both])
    put(a, b, "n", num(n_pair[a, b]))
    if (a == b) {
      put(a, a, "sum", num(sum(w[both] * x[both, a])))
      if (!listwise) put(a, a, "mean", num(weighted.mean(x[both, a], w[both])))
      next
    }
    xy <- x[both, c(a, b)]
    r <- if (weighted) corr(xy, w[both]) else
      cor(x, use = "pairwise.complete.obs")[a, b]
    r_pair[a, b] <- r
    p <- corr_probability(r, n_pair[a, b])
    put(a, b, "r", num(r))
    put(a, b, "stars2", stars(p))
    put(a, b, "stars1", stars(if (p > 0) p / 2 else p))
  }
  if (listwise) {
    # N times the weighted sums of products about the means: N^2 times the ML covariance.
    n <- sum(w)
    cv <- ml_cov(x, w) * n * n
    for (a in 1:k) for (b in a:k) put(a, b, "cov", num(cv[a, b]))
    put(0, 0, "n", num(n))
  } else {
    # Each variable's variance over all its cases, scaled to N_min - 1; pairs by their r.
    nmin <- min(n_pair, na.rm = TRUE)
    var_a <- sapply(1:k, function(a) {
      ok <- !is.na(x[, a])
      n <- sum(w[ok])
      ml_cov(x[ok, a, drop = FALSE], w[ok])[1, 1] * n / (n - 1) * (nmin - 1)
    })
    for (a in 1:k) for (b in a:k)
      put(a, b, "cov", num(if (a == b) var_a[a] else r_pair[a, b] * sqrt(var_a[a] * var_a[b])))
    put(0, 0, "n", num(nmin))
  }
  rows
}

cases <- read.csv(file.path(here, "corr_cases.csv"))
vars <- c("INCOME", "ILLITERACY", "LIFE_EXP", "MURDER76", "HS_GRAD", "FROST", "AREA")
x_all <- sapply(vars, function(v) to_float(as.numeric(cases[[v]])))
w_all <- to_float(as.numeric(cases$weight))

# Weighted: a missing or zero weight leaves the case out.
in_w <- !is.na(w_all) & w_all != 0
xw <- x_all[in_w, ]
ww <- w_all[in_w]
rows <- matrix_rows("listwise", xw, ww, TRUE, TRUE)
rows[[length(rows) + 1]] <- c("listwise", 0, 0, "missingWeight",
                              num(sum(ww[!complete.cases(xw)])))
rows <- c(rows, matrix_rows("pairwise", xw, ww, FALSE, TRUE))
rows <- c(rows, matrix_rows("pairwise_unweighted", x_all, rep(1, nrow(x_all)), FALSE, FALSE))
out <- do.call(rbind, rows)
colnames(out) <- c("mode", "a", "b", "quantity", "value")
write.csv(out, file.path(here, "r_corr_reference.csv"), row.names = FALSE, quote = FALSE)

raw_alpha <- function(items) {
  psych::alpha(items, check.keys = FALSE, warnings = FALSE)$total$raw_alpha
}
five <- data.frame(i1 = c(1, 2, 3, 4, 5), i2 = c(2, 2, 3, 5, 4), i3 = c(1, 3, 3, 4, 5))
thirty <- read.csv(file.path(here, "alpha_cases_30.csv"))
alpha_out <- data.frame(name = c("five", "thirty"),
                        alpha = num(c(raw_alpha(five), raw_alpha(thirty))))
write.csv(alpha_out, file.path(here, "r_alpha_reference.csv"), row.names = FALSE, quote = FALSE)
