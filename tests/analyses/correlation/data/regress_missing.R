# Expected N, Missing and R-square of a regression of Y on X1 and X2 over twelve cases that
# miss values in different variables (regress_missing_cases.csv), listwise and pairwise.
# Run: Rscript regress_missing.R > regress_missing_expected.csv
d <- read.csv("regress_missing_cases.csv")
total <- nrow(d)
complete <- sum(complete.cases(d))
# Listwise: lm on the complete cases.
fit <- lm(Y ~ X1 + X2, data = d)
cat("mode,N,Missing,R2\n")
cat(sprintf("listwise,%d,%d,%.12f\n", complete, total - complete, summary(fit)$r.squared))
# Pairwise: every pair's count, the smallest positive one is N; R-square from the pairwise
# correlation matrix (the scaling of the covariances cancels).
present <- !is.na(as.matrix(d))
counts <- t(present) %*% present
n <- min(counts[counts > 0])
r <- cor(d, use = "pairwise.complete.obs")
rxx <- r[c("X1", "X2"), c("X1", "X2")]
rxy <- r[c("X1", "X2"), "Y"]
r2 <- as.numeric(t(rxy) %*% solve(rxx) %*% rxy)
cat(sprintf("pairwise,%d,%d,%.12f\n", n, total - n, r2))
