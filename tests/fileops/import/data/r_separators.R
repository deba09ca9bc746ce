# Files as R writes them with blanks between the fields or decimal commas, for the separator
# guess of the import's Step 1: write.table()'s default (blanks, quoted names and row names),
# the same without row names, one column of decimal commas without names (with and without row
# names), and fixed columns of format(decimal.mark = ","), the texts padded and not.
# Run in this folder: Rscript r_separators.R
d <- data.frame(times = c(2.4, 2.6, 3.2, 3.6), accel = c(0, -1.3, -2.7, 0))
write.table(d, "r_table_default.txt")
write.table(d, "r_table_no_row_names.txt", row.names = FALSE)
level <- data.frame(x = c(49.9, 52.3, 50, 48.75))
write.table(level, "r_table_dec_no_names.txt", dec = ",", col.names = FALSE)
write.table(level, "r_table_dec_bare.txt", dec = ",", col.names = FALSE, row.names = FALSE)
x <- data.frame(name = c("Arctic fox", "Lynx", "Wolf", "Zo\u00eb"), weight = c(3.385, 12.5, 45, 4),
                length = c(44.5, 3, 120.25, 50))
f <- format(x, decimal.mark = ",")
writeLines(apply(f, 1, paste, collapse = " "), "r_format_dec.txt")
f$name <- format(x$name, width = 10)
writeLines(apply(f, 1, paste, collapse = " "), "r_format_dec_fixed.txt")
