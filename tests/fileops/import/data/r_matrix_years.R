# A matrix with years as its column names, as R's write.csv() writes it: the names quoted, so
# that each column of numbers holds one quoted text where the names line is read as data; with
# its row names (an empty corner) and without them.
# Run in this folder: Rscript r_matrix_years.R
# Writes r_matrix_years.csv, r_matrix_years_bare.csv and r_matrix_years_values.txt: the
# row names and values, one row a line, joined by "|", as as.character() writes them.
m <- matrix(c(1.5, 2.25, 3.125, 10, 0.5, 7.75, 4.4, 12.5, 6, 8.25, 9.125, 0.75,
              3.5, 5.25, 2, 1.125, 11.5, 6.75, 4, 2.5), nrow = 4, byrow = TRUE)
colnames(m) <- 1990:1994
rownames(m) <- c("North", "South", "East", "Zo\u00eb")
write.csv(m, "r_matrix_years.csv", fileEncoding = "UTF-8")
write.csv(m, "r_matrix_years_bare.csv", row.names = FALSE)
writeLines(enc2utf8(paste(rownames(m), apply(m, 1, paste, collapse = "|"), sep = "|")),
           "r_matrix_years_values.txt", useBytes = TRUE)
