#!/usr/bin/env Rscript
# Expected correlations, Cronbach's alpha and values of the sum/index recodes the wizard tests
# build, computed straight from resources/samples/states.csv and history.csv and from a small
# weighted fixture defined here. Run from this folder:  Rscript sum_expected.R
#
# Definitions (weights w are frequency weights; a case of weight 0 or outside the subset
# counts nowhere):
#  - r: weighted Pearson correlation, N = sum of w, over the cases the rule keeps:
#    rule 0 the complete cases, rule 1 every case with missing values replaced by 0,
#    rule 2 the cases where both items are present.
#  - alpha over the included items, a reversed item's covariances negated:
#    k/(k-1) * (1 - sum(var_i) / (sum(var_i) + 2 sum_{i<j} s_i s_j r_ij sd_i sd_j)),
#    var_i listwise (rules 0, 1) over the kept cases, pairwise (rule 2) over the cases where
#    item i is present with divisor (sum w - 1).
#  - values: reversed items as min + max - x (the observed range); rule 0 any missing item
#    -> NA, rule 1 missing counts 0, rule 2 missing left out; style 0 sum, 1 sum / counted,
#    2 count of non-zero values, 3 that count / counted (NA when none counted).

# The data set stores these values as 32-bit floats: the reference reads them as stored.
f32 <- function(x) {
  x <- as.numeric(x)
  ok <- !is.na(x)
  x[ok] <- readBin(writeBin(x[ok], raw(), size = 4), "double", size = 4, n = sum(ok))
  x
}

samples <- file.path("..", "..", "..", "..", "resources", "samples")
states <- read.csv(file.path(samples, "states.csv"))
history <- read.csv(file.path(samples, "history.csv"))

wcor <- function(x, y, w) {
  n <- sum(w); sx <- sum(w * x); sy <- sum(w * y)
  (n * sum(w * x * y) - sx * sy) /
    sqrt((n * sum(w * x * x) - sx^2) * (n * sum(w * y * y) - sy^2))
}
wvar_ml <- function(x, w) { m <- sum(w * x) / sum(w); sum(w * (x - m)^2) / sum(w) }
wvar_n1 <- function(x, w) { m <- sum(w * x) / sum(w); sum(w * (x - m)^2) / (sum(w) - 1) }

# X: data frame of items, w: weights (0 = out). Returns list(r, var, N, deleted).
stats_rule <- function(X, w, rule) {
  keep <- w != 0
  X <- X[keep, , drop = FALSE]; w <- w[keep]
  k <- ncol(X)
  r <- matrix(0, k, k); v <- numeric(k)
  if (rule == 1) X[is.na(X)] <- 0
  if (rule != 2) {
    ok <- complete.cases(X)
    deleted <- sum(!ok)
    Xc <- X[ok, , drop = FALSE]; wc <- w[ok]
    for (i in 1:k) {
      v[i] <- wvar_ml(Xc[[i]], wc)
      for (j in 1:k) if (i != j) r[i, j] <- wcor(Xc[[i]], Xc[[j]], wc)
    }
    N <- sum(wc)
  } else {
    deleted <- 0
    for (i in 1:k) {
      pi <- !is.na(X[[i]]); v[i] <- wvar_n1(X[[i]][pi], w[pi])
      for (j in 1:k) if (i != j) {
        p <- !is.na(X[[i]]) & !is.na(X[[j]])
        r[i, j] <- wcor(X[[i]][p], X[[j]][p], w[p])
      }
    }
    N <- sum(w)
  }
  list(r = r, var = v, N = N, deleted = deleted)
}

alpha_of <- function(s, reversed, dropped) {
  k <- length(s$var); inc <- setdiff(1:k, dropped)
  if (length(inc) < 2) return(NA)
  sg <- ifelse(1:k %in% reversed, -1, 1)
  items <- sum(s$var[inc]); total <- items
  for (a in seq_along(inc)) for (b in seq_along(inc)) if (a < b) {
    i <- inc[a]; j <- inc[b]
    total <- total + 2 * sg[i] * sg[j] * s$r[i, j] * sqrt(s$var[i] * s$var[j])
  }
  length(inc) / (length(inc) - 1) * (1 - items / total)
}

out <- data.frame(set = character(), quantity = character(), value = numeric())
put <- function(set, q, v) out <<- rbind(out, data.frame(set = set, quantity = q, value = v))

report <- function(set, X, w, rules, flagsets) {
  for (rule in rules) {
    s <- stats_rule(X, w, rule)
    tag <- paste0(set, "_rule", rule)
    k <- ncol(X)
    for (i in 1:k) for (j in 1:k) if (i < j) put(tag, sprintf("r_%d_%d", i, j), s$r[i, j])
    put(tag, "N", s$N); put(tag, "deleted", s$deleted)
    for (f in names(flagsets))
      put(tag, paste0("alpha_", f), alpha_of(s, flagsets[[f]]$rev, flagsets[[f]]$drop))
  }
}

# STATES: MURDER73, ASSAULT73, RAPE73, HS_GRAD; HS_GRAD reversed, then dropped.
st <- as.data.frame(lapply(states[, c("MURDER73", "ASSAULT73", "RAPE73", "HS_GRAD")], f32))
flags4 <- list(plain = list(rev = c(), drop = c()), rev4 = list(rev = 4, drop = c()),
               drop4 = list(rev = c(), drop = 4))
report("states", st, rep(1, nrow(st)), 0:2, flags4)

# HISTORY: HURON, NHTEMP, DISCOVER.
hi <- as.data.frame(lapply(history[, c("HURON", "NHTEMP", "DISCOVER")], f32))
flags3 <- list(plain = list(rev = c(), drop = c()), rev2 = list(rev = 2, drop = c()))
report("history", hi, rep(1, nrow(hi)), 0:2, flags3)

# A weighted fixture with a subset condition (SUB = 1 kept) and missing items, some of them in
# cases that count nowhere (case 6 weighs 0, cases 4 and 11 are outside the subset).
fx <- data.frame(
  W   = c(1, 2, 0.5, 1.5, 3, 0, 1, 2, 1, 2.5, 1, 0.5),
  SUB = c(1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1),
  X1  = c(3, 5, NA, 2, 4, 9, 1, 2, 5, 3, NA, 4),
  X2  = c(2, 6, 3, NA, NA, 8, 2, 1, 4, 4, 6, 5),
  X3  = c(7, 2, 4, 9, 3, NA, NA, 8, 3, 6, 2, NA))
write.csv(fx, "sum_weighted_cases.csv", row.names = FALSE, na = "NA", quote = FALSE)
wx <- ifelse(fx$SUB == 1, fx$W, 0)
report("weighted", fx[, c("X1", "X2", "X3")], wx, 0:2,
       list(plain = list(rev = c(), drop = c()), rev3 = list(rev = 3, drop = c())))

write.csv(out, "sum_expected.csv", row.names = FALSE, quote = FALSE)

# Values of every style under every rule.
sum_values <- function(X, reversed, style, rule) {
  lo <- sapply(X, min, na.rm = TRUE); hi <- sapply(X, max, na.rm = TRUE)
  apply(as.matrix(X), 1, function(x) {
    s <- 0; cnt <- 0; nz <- 0
    for (j in seq_along(x)) {
      v <- x[j]
      if (is.na(v)) {
        if (rule == 0) return(NA)
        if (rule == 1) cnt <- cnt + 1
        next
      }
      if (j %in% reversed) v <- lo[j] + hi[j] - v
      s <- s + v; cnt <- cnt + 1; if (v != 0) nz <- nz + 1
    }
    switch(style + 1, s, if (cnt == 0) NA else s / cnt, nz, if (cnt == 0) NA else nz / cnt)
  })
}
vals <- data.frame(set = character(), style = integer(), rule = integer(), case = integer(),
                   value = numeric())
for (style in 0:3) for (rule in 0:2) {
  v <- sum_values(st, 4, style, rule)
  vals <- rbind(vals, data.frame(set = "states", style = style, rule = rule,
                                 case = seq_along(v), value = v))
  v <- sum_values(hi, 2, style, rule)
  vals <- rbind(vals, data.frame(set = "history", style = style, rule = rule,
                                 case = seq_along(v), value = v))
}
write.csv(vals, "sum_values.csv", row.names = FALSE, na = "NA", quote = FALSE)
