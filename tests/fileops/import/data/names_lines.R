# Files of names_lines.py as R writes them: write.csv() without quotation marks of a table of
# counts by month and year (its corner empty), write.csv() of a frame with names, and
# write.table() files without names: a times table, years down the first column, identifiers
# 1..n. Run by names_lines.py.
set.seed(121)
m <- matrix(sample(1300:3900, 72), nrow = 12,
            dimnames = list(month.abb, as.character(1974:1979)))
write.csv(m, "names_r_deaths_years.csv", quote = FALSE)
named <- data.frame(region = c("North", "South", "East", "West"), mass = c(4.5, 12.25, 3, 7.75),
                    n = c(12L, 3L, 40L, 7L))
write.csv(named, "names_r_named.csv", row.names = FALSE)
write.table(outer(1:12, 1:9), "names_r_times_table.csv", sep = ",", row.names = FALSE,
            col.names = FALSE)
write.table(data.frame(year = 1990:2009, a = sample(1:50, 20), b = round(runif(20, 0, 9), 2)),
            "names_r_years_down.csv", sep = ",", row.names = FALSE, col.names = FALSE)
write.table(data.frame(id = 1:25, x = round(rnorm(25, 20, 4), 1), k = sample(1:5, 25, TRUE)),
            "names_r_identifiers.csv", sep = ",", row.names = FALSE, col.names = FALSE)
