#include <gtest/gtest.h>

#include "ExportReaders.h"
#include "fileops/export/BiffStream.h"
#include "fileops/export/ExportDispatch.h"
#include "fileops/export/ExportFrame.h"

namespace tb {
namespace {

VarInfo Range(float minimum, float maximum, int kind = 3) {
    VarInfo v;
    v.kind = static_cast<std::int16_t>(kind);
    v.minimum = minimum;
    v.maximum = maximum;
    return v;
}

TEST(ExportFrame, WidthCountsDigitsDecimalsSignAndPoint) {
    struct Case {
        const char* name;
        VarInfo v;
        int decimals, cap, want;
    };
    const Case cases[] = {
        {"0 to 1 with 2 decimals", Range(0, 1), 2, 13, 4},
        {"-5 to 120", Range(-5, 120), 0, 13, 4},
        {"one digit", Range(1, 5), 0, 13, 1},
        {"10 has two digits", Range(0, 10), 0, 13, 2},
        {"missing range", Range(kMissing, kMissing), 0, 13, 1},
        {"missing minimum is no sign", Range(kMissing, 50), 1, 13, 4},
        {"capped", Range(0, 5e11f), 4, 13, 13},
        {"no cap", Range(0, 5e11f), 4, 0, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportWidth(c.v, c.decimals, kMissing, c.cap), c.want);
    }
    // In an old-version data set the header's code marks a missing end.
    EXPECT_EQ(ExportWidth(Range(-9999, 3), 0, -9999, 13), 1);
}

// A number's text in its field: the variable's decimals where they fit; too wide, fewer
// decimals while the digits its variable keeps (15 for a double, 7 for a float) stay, then
// the exponent form with those digits; a double whose decimals round away its digits gets
// more. Expected texts from Python's "%.*f" and "%.*e" (floats through struct's 32-bit
// packing); `fewer`: the text lost digits the data set holds.
TEST(ExportFrame, NumberTextKeepsTheDigitsItsVariableKeeps) {
    struct Case {
        const char* name;
        double value;
        int decimals, width;
        bool isDouble;
        const char* want;
        bool fewer;
    };
    const double seventh = 1.0 / 7.0, third = 1.0 / 3.0, small = 1.4285714285714287e-04;
    const Case cases[] = {
        {"fits", 0.5, 2, 4, false, "0.50", false},
        {"negative fits", -5, 0, 4, false, "-5", false},
        {"float fits a wide field", 2.5, 2, 9, false, "2.50", false},
        {"zero keeps no sign", -0.001, 2, 5, false, "0.00", false},
        // A float's 123456789 is 123456792: whole, it fits the field without its decimals.
        {"float drops its decimals", 123456792.0, 2, 9, false, "123456792", false},
        {"float field of the cap", 29800400896.0, 2, 13, false, "29800400896.0", false},
        {"float keeps 7 digits", static_cast<float>(1.2345678f), 7, 8, false, "1.234568", false},
        {"float in exponent form", 1e10, 1, 5, false, "1e+10", false},
        {"float fits in no form", 12345, 0, 4, false, "", false},
        {"float exponent too wide", 123456792.0, 0, 8, false, "", false},
        {"double drops decimals", 29800400000.0, 13, 22, true, "29800400000.0000000000", false},
        {"double noise dropped", 1428571428.5714285, 13, 22, true, "1428571428.57142853737",
         false},
        {"double whole at the boundary", 29800400000.0, 13, 11, true, "29800400000", false},
        {"float noise rounds away", 0.30000000000000004, 13, 15, true, "0.3000000000000", false},
        {"double exact at few digits", 2.5e-05, 13, 15, true, "0.0000250000000", false},
        {"double gets its 15 digits", seventh, 13, 22, true, "0.142857142857143", false},
        {"small double gets its 15 digits", small, 13, 22, true, "0.000142857142857143", false},
        {"computed double gets its 15 digits", third, 2, 22, true, "0.333333333333333", false},
        {"no room: its own decimals", seventh, 13, 15, true, "0.1428571428571", true},
        {"no room: the most decimals that fit", small, 13, 16, true, "0.00014285714286", true},
        {"no room: computed double", third, 2, 4, true, "0.33", true},
        {"double exponent form", 1.2345678901234567e25, 0, 22, true, "1.23456789012346e+25",
         false},
        {"double exponent one too wide", 1.2345678901234567e25, 0, 19, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportNumber n = ExportNumberText(c.value, c.decimals, c.width, c.isDouble);
        EXPECT_EQ(n.text, c.want);
        EXPECT_EQ(n.fewerDigits, c.fewer);
    }
}

// A dBase field holds exactly its descriptor's decimals, or nothing.
TEST(ExportFrame, DbaseFieldHoldsItsDescriptorsDecimals) {
    struct Case {
        const char* name;
        double value;
        int fieldDecimals, decimals, width;
        bool isDouble;
        const char* want;
        bool fewer;
    };
    const Case cases[] = {
        {"fits", 12.5, 2, 2, 6, false, "12.50", false},
        {"too wide is nothing", 123456792.0, 2, 2, 9, false, "", false},
        {"double cut to the field's decimals", 1.0 / 7.0, 7, 13, 20, true, "0.1428571", true},
        {"double noise within 15 digits", 0.30000000000000004, 7, 13, 20, true, "0.3000000",
         false},
        {"whole double", 29800400000.0, 7, 13, 20, true, "29800400000.0000000", false},
        {"float at its own decimals", 2.5, 2, 2, 5, false, "2.50", false},
        {"float cut below its decimals", 0.123456, 1, 6, 5, false, "0.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportNumber n =
            ExportFieldNumber(c.value, c.fieldDecimals, c.decimals, c.width, c.isDouble);
        EXPECT_EQ(n.text, c.want);
        EXPECT_EQ(n.fewerDigits, c.fewer);
    }
}

TEST(ExportFrame, MissingIsTheStoreValueOrTheHeaderCode) {
    EXPECT_TRUE(IsExportMissing(kMissing, -32763));
    EXPECT_TRUE(IsExportMissing(kMissingD, -32763));
    EXPECT_TRUE(IsExportMissing(-32763, -32763));
    EXPECT_FALSE(IsExportMissing(-32762, -32763));
    EXPECT_FALSE(IsExportMissing(0, -32763));
}

TEST(ExportFrame, ExtensionChoosesTheWriterWhateverItsCase) {
    EXPECT_EQ(ExportFormatOf("por"), ExportFormat::Portable);
    EXPECT_EQ(ExportFormatOf("POR"), ExportFormat::Portable);
    EXPECT_EQ(ExportFormatOf("Dbf"), ExportFormat::Dbase);
    EXPECT_EQ(ExportFormatOf("xLs"), ExportFormat::Excel);
    EXPECT_EQ(ExportFormatOf("CSV"), ExportFormat::CommaSeparated);
    EXPECT_EQ(ExportFormatOf("dat"), ExportFormat::FixedField);
    for (const char* other : {"tb4", "tb3", "txt", "", "csvx"})
        EXPECT_EQ(ExportFormatOf(other), ExportFormat::None) << other;
}

TEST(ExcelCells, ValuesAsTheWorksheetStoresThem) {
    struct Case {
        int y, m, d;
        double want;
    };
    const Case dates[] = {{1900, 1, 1, 1},     {1900, 2, 28, 59},       {1900, 3, 1, 61},
                          {2000, 1, 1, 36526}, {9999, 12, 31, 2958465}, {1950, 2, 30, 0},
                          {1900, 13, 1, 0},    {2001, 2, 29, 0}};
    for (const auto& c : dates)
        EXPECT_EQ(ExcelDateSerial(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
    // The float form keeps 18 bits of mantissa.
    EXPECT_EQ(test::RkValue(RkFloat(123.45f)), 123.449951171875);
    EXPECT_EQ(test::RkValue(RkFloat(0.5)), 0.5);
    std::uint32_t rk = 0;
    ASSERT_TRUE(RkInteger(-7.9, rk));
    EXPECT_EQ(test::RkValue(rk), -7);
    EXPECT_FALSE(RkInteger(1e9, rk));
}

}  // namespace
}  // namespace tb
