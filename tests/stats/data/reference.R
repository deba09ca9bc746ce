# Makes the r_*.csv reference tables for the statistics core tests with R's own functions, on
# the same arguments as the tables of make_reference.py (an independent second opinion).
#   normal tail: pnorm(|x|, lower.tail = FALSE)  (the program answers for |x|)
#   log gamma:   lgamma(x)
#   incomplete beta: pbeta(x, a, b)
#   F upper tail: pf(F, k1, k2, lower.tail = FALSE), each df as the program counts it:
#     truncated to a whole number and capped at 32000 (k1, k2 in the table)
#   regression: lm(y ~ x1 + x2 + x3) on the row-expanded data (each row of
#     regression_data.csv repeated `weight` times, so N is the sum of the weights); not
#     lm(weights =), whose residual df would count 16 rows instead of 33 cases.
# Run from this folder: Rscript reference.R   (rewrites the r_*.csv files)

fmt <- function(v) sprintf("%.17g", v)

write_table <- function(name, df) {
  write.csv(df, name, row.names = FALSE, quote = FALSE)
}

normal_tail <- function() {
  xs <- c("0", "0.1", "0.5", "1", "-1", "1.645", "1.96", "-1.96", "2.326", "2.5", "3", "3.5",
          "4", "5", "6", "8", "10", "14.14", "20", "-30")
  p <- pnorm(abs(as.numeric(xs)), lower.tail = FALSE)
  write_table("r_normal_tail.csv", data.frame(x = xs, upper_tail_at_abs_x = fmt(p)))
}

log_gamma <- function() {
  xs <- c("0.01", "0.1", "0.5", "1", "1.5", "2", "2.5", "3", "3.7", "5", "10", "15.5", "50",
          "100.25", "1000", "16000.5")
  write_table("r_log_gamma.csv", data.frame(x = xs, log_gamma = fmt(lgamma(as.numeric(xs)))))
}

incomplete_beta <- function() {
  cases <- rbind(c("0.5", "0.5", "0.3"), c("1", "1", "0.42"), c("2", "3", "0.4"),
                 c("2.5", "0.5", "0.9"), c("0.5", "15", "0.02"), c("10", "10", "0.5"),
                 c("10", "10", "0.3"), c("50", "0.5", "0.97"), c("1.5", "2.5", "0.999"),
                 c("7", "3", "0.05"), c("150", "200", "0.43"), c("3.5", "12.5", "0.0"),
                 c("3.5", "12.5", "1"), c("200", "0.5", "0.9999"), c("0.5", "200", "0.0001"))
  v <- pbeta(as.numeric(cases[, 3]), as.numeric(cases[, 1]), as.numeric(cases[, 2]))
  write_table("r_incomplete_beta.csv",
              data.frame(a = cases[, 1], b = cases[, 2], x = cases[, 3], value = fmt(v)))
}

# The df a caller passes are single-precision floats; every df below is exact in one.
whole_df <- function(df) ifelse(df > 32000, 32000, trunc(df))

f_branch <- function(k1, k2) {
  ifelse(k1 %% 2 == 0 & k1 < 400, "exact-df1",
         ifelse(k2 %% 2 == 0 & k2 < 400, "exact-df2", "beta"))
}

f_probability <- function() {
  cases <- rbind(c("3.5", "2", "10"), c("2.1", "4", "20"), c("1.5", "10", "7"),
                 c("0.8", "398", "5"), c("2.5", "2.9", "12"), c("1.2", "1", "2"),
                 c("4.0", "3", "8"), c("2.2", "5", "30"), c("1.1", "7", "398"),
                 c("5.0", "1", "1"), c("3.0", "3", "5"), c("2.0", "5", "11"),
                 c("1.3", "9", "401"), c("1.05", "400", "400"), c("3.84", "1", "40000"),
                 c("3.0", "2", "40000"), c("0.5", "1", "3.7"), c("10", "1", "25.9"),
                 c("6.63", "1", "1000.5"), c("0", "3", "7"), c("0", "1", "1"),
                 c("0", "4", "5"), c("45", "6", "3"), c("0.02", "3", "9"),
                 c("1.02", "40000", "40000"), c("1.5", "32000.5", "7"))
  k1 <- whole_df(as.numeric(cases[, 2]))
  k2 <- whole_df(as.numeric(cases[, 3]))
  p <- pf(as.numeric(cases[, 1]), k1, k2, lower.tail = FALSE)
  write_table("r_f_probability.csv",
              data.frame(F = cases[, 1], df1 = cases[, 2], df2 = cases[, 3], k1 = k1, k2 = k2,
                         branch = f_branch(k1, k2), upper_tail = fmt(p)))
}

regression <- function() {
  rows <- read.csv("regression_data.csv")
  d <- rows[rep(seq_len(nrow(rows)), rows$weight), c("x1", "x2", "x3", "y")]
  fit <- lm(y ~ x1 + x2 + x3, data = d)
  s <- summary(fit)
  co <- s$coefficients
  N <- nrow(d)
  k <- 3
  ss_total <- sum((d$y - mean(d$y))^2)
  ss_residual <- sum(residuals(fit)^2)
  F <- s$fstatistic[["value"]]
  q <- list(N = N, intercept = co["(Intercept)", "Estimate"], r_square = s$r.squared,
            ss_total = ss_total, ss_residual = ss_residual,
            ss_regression = ss_total - ss_residual, df_regression = k,
            df_residual = fit$df.residual, std_err_estimate = s$sigma, F = F,
            prob_F = pf(F, k, fit$df.residual, lower.tail = FALSE))
  for (j in 1:k) {
    x <- paste0("x", j)
    q[[paste0("b", j)]] <- co[x, "Estimate"]
    q[[paste0("beta", j)]] <- co[x, "Estimate"] * sd(d[[x]]) / sd(d$y)
    q[[paste0("se", j)]] <- co[x, "Std. Error"]
    q[[paste0("t", j)]] <- co[x, "t value"]
    q[[paste0("prob_t", j)]] <- co[x, "Pr(>|t|)"]
    q[[paste0("mean", j)]] <- mean(d[[x]])
    q[[paste0("sd", j)]] <- sd(d[[x]])
  }
  q$mean_y <- mean(d$y)
  q$sd_y <- sd(d$y)
  write_table("r_regression.csv",
              data.frame(quantity = names(q), value = fmt(unlist(q, use.names = FALSE))))
}

normal_tail()
log_gamma()
incomplete_beta()
f_probability()
regression()
