# Files as R writes them, for the import's Step 1 where one line of many does not fit the
# reading of the rest: fixed columns of format(decimal.mark = ","), texts padded on the right
# and one blank between the columns, many of the names two words and one weight NA; and a
# write.csv() file whose quoted notes hold line breaks in its first ten lines, the tenth
# line a note's second line.
# Run in this folder: Rscript r_readings.R
animals <- c("Red deer", "Lynx", "Snowy owl", "Wolf", "Arctic fox", "Zo\u00eb", "Elk",
             "Brown bear", "Otter", "Badger", "Grey seal", "Hare", "Stoat", "Roe deer",
             "Beaver", "Mink")
weight <- c(4.125, 12.5, 2.25, 45, 3.385, 4, 410.75, 250, 8.5, 11, 180.5, NA, 0.325, 22.4,
            20.05, 1.2)
length <- c(61.5, 98, 59, 120.25, 44.5, 50, 210, 195.5, 72, 70.25, 190, 55, 28.5, 120, 90, 45)
x <- data.frame(name = format(animals, width = 10), weight = weight, length = length)
f <- format(x, decimal.mark = ",")
writeLines(enc2utf8(apply(f, 1, paste, collapse = " ")), "r_format_dec_two_words.txt",
           useBytes = TRUE)
# The tenth line is the second of a note's two lines.
notes <- c("seen twice,\nnear the lake", "one", "tagged\nin May", "", "\u00e9t\u00e9, late",
           "two\nlines", "ok", "ok", "ok", "ok", "ok", "ok")
write.csv(data.frame(site = sprintf("S%02d", 1:12), count = c(3, 12, 7, 1, 22, 5, 9, 4, 13, 2,
                                                               8, 6),
                     note = notes, area = c(1.5, 2.25, 10, 0.5, 3, 4.75, 2, 8, 1, 6.5, 0.25, 3)),
          "r_csv_line_breaks.csv", row.names = FALSE, fileEncoding = "UTF-8")
