# A table as R's write.table() writes it with decimal commas and no quotation marks: texts of
# two words then numbers, one blank between the fields, not in fixed columns.
# Run in this folder: Rscript r_table_dec_words.R
x <- data.frame(group = c("Upland Female", "Upland Male", "Lowland Female", "Lowland Male",
                          "Coast Female", "Zo\u00eb Valley", "Heath Female", "Moor Male"),
                weight = c(9.3, 12.5, 8.75, 11, 7.25, 9, 13.25, 6.5))
write.table(x, "r_table_dec_words.txt", dec = ",", quote = FALSE, row.names = FALSE,
            fileEncoding = "UTF-8")
