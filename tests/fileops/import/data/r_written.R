# Files as R writes them, for the import tests: one-variable files of values of unequal length
# (with and without a names line), and logical columns with R's NA beside a quoted "NA".
# Run in this folder: Rscript r_written.R
x <- c(7, 10, 100, 2.5, NA, 12345)
write.csv(data.frame(x = x), "r_one_number.csv", row.names = FALSE)
write.csv(data.frame(x = x), "r_one_number_plain.csv", row.names = FALSE, quote = FALSE)
write.table(data.frame(x = x), "r_one_number_bare.csv", row.names = FALSE, col.names = FALSE,
            sep = ",")
write.csv(data.frame(name = c("Zo\u00eb", "Al", NA, "\u00c5ngstr\u00f6m", "Bo")),
          "r_one_text.csv", row.names = FALSE, fileEncoding = "UTF-8")
write.csv(data.frame(name = c("Zo\u00eb", "NA", "Al", NA, "\u00c9mile"),
                     passed = c(TRUE, FALSE, NA, TRUE, NA),
                     none = NA,
                     score = c(3, NA, 12.5, 100, 7)),
          "r_logical.csv", row.names = FALSE, fileEncoding = "UTF-8")
# Fixed columns as R's format() writes a vector: right-aligned, R's NA among the numbers; and
# numbers whose first value is the shortest, each padded on the left to the widest.
writeLines(format(c(7, 10, NA, 100)), "r_na_right.txt")
writeLines(format(c(7, 10.5, 100, 2.25, 1234.125)), "r_right_numbers.txt")
