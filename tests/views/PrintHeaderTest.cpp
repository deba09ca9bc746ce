#include <gtest/gtest.h>

#include "datastore/DataSetFile.h"
#include "views/PrintHeader.h"

namespace tb {
namespace {

TEST(PrintHeaderTest, FirstLineTexts) {
    const PrintHeaderTexts h = MakePrintHeader(3, 7, 2026, "Univariate:  Pie", "/data/STATES.tb4");
    EXPECT_EQ(h.date, "3-7-2026");
    EXPECT_EQ(h.title, "Univariate:  Pie");
    EXPECT_EQ(h.dataFile, "Data File:  /data/STATES.tb4");
    EXPECT_EQ(h.page, "Page 1");
    EXPECT_FALSE(h.HasSettings());
    EXPECT_EQ(PrintDateText(12, 31, 999), "12-31- 999");
    EXPECT_EQ(DataFileText(""), "Data File:  (new file)");
}

TEST(PrintHeaderTest, SettingsLinesOfAnOpenDataSet) {
    DataSetFile file;
    PrintHeaderTexts h;
    AddSettingsLines(h, &file, nullptr);  // closed: nothing
    EXPECT_FALSE(h.HasSettings());
    file.open = 1;
    file.missingNames[0] = "DK";
    file.missingNames[2] = "NA";
    AddSettingsLines(h, &file, nullptr);
    EXPECT_EQ(h.missing, "Categories set to Missing Data (in File Settings):  DK,  NA");
    EXPECT_TRUE(h.subset.empty());
    EXPECT_TRUE(h.weight.empty());
}

}  // namespace
}  // namespace tb
