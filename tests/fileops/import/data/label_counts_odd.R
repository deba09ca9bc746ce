# Files of label_counts_odd.py as R writes them without quotation marks: tanks over a level
# mostly whole with a few decimals and one NA (write.csv), towns of Windows-1252 letters over
# counts with NA and no names line (write.table), docks over counts with NA. Run by
# label_counts_odd.py.
set.seed(134)
tanks <- data.frame(tank = paste("Tank", 1:10),
                    level = c(12, 12.5, 14, 9, NA, 11, 13.25, 10, 12, 15))
write.csv(tanks, "label_counts_odd_r_tanks_decimals.csv", quote = FALSE, row.names = FALSE)
towns <- data.frame(ville = paste(c(rep("Orl\u00e9ans", 4), rep("N\u00eemes", 4)), 1:8),
                    habitants = sample(5:90, 8))
towns$habitants[3] <- NA
write.table(towns, "label_counts_odd_r_towns_na_cp1252_bare.csv", sep = ",", quote = FALSE,
            row.names = FALSE, col.names = FALSE, fileEncoding = "CP1252")
docks <- data.frame(station = paste("Dock", 1:8), bikes = sample(0:30, 8))
docks$bikes[6] <- NA
write.csv(docks, "label_counts_odd_r_docks_na.csv", quote = FALSE, row.names = FALSE)
