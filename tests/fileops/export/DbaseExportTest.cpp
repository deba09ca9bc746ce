#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "fileops/export/DbaseExport.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

class DbaseExportTest : public ::testing::Test {
protected:
    test::DbfFile Export(const std::vector<test::TestVar>& vars, int cases, int want = 1) {
        DataSetFile f;
        test::MakeExportData(f, vars, cases);
        DbaseExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.dbf"), want);
        return test::ReadDbf(test::FileBytes(dir / "out.dbf"));
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
};

TEST_F(DbaseExportTest, FieldsAndRecordsFollowTheVariables) {
    const test::DbfFile d = Export(test::MixedVars(), 4);
    ASSERT_EQ(d.problem, "");
    EXPECT_EQ(d.version, 3);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    EXPECT_EQ(d.year, t.tm_year + 1900);
    EXPECT_EQ(d.records, 4u);
    EXPECT_EQ(d.headerLength, 32 * 9 + 33);
    EXPECT_EQ(d.recordLength, 46);
    // The language driver names the code page of the texts and names: Windows ANSI.
    EXPECT_EQ(d.languageDriver, 0x57);
    struct Want {
        const char* name;
        char type;
        int length, decimals;
    };
    const Want fields[] = {{"CODE", 'N', 1, 0}, {"HALF", 'N', 4, 2}, {"TEMP", 'N', 4, 0},
                           {"NAME", 'C', 6, 0}, {"BORN", 'D', 8, 0}, {"BIG", 'F', 11, 3},
                           {"NONE", 'F', 1, 0}, {"FLAG", 'N', 1, 0}, {"WIDE", 'N', 9, 2}};
    ASSERT_EQ(d.fields.size(), std::size(fields));
    for (std::size_t k = 0; k < d.fields.size(); ++k) {
        SCOPED_TRACE(fields[k].name);
        EXPECT_EQ(d.fields[k].name, fields[k].name);
        EXPECT_EQ(d.fields[k].type, fields[k].type);
        EXPECT_EQ(d.fields[k].length, fields[k].length);
        EXPECT_EQ(d.fields[k].decimals, fields[k].decimals);
    }
    EXPECT_EQ(d.rows, (std::vector<std::string>{"10.50  -5Ann   19000228      0.125 1         ",
                                                "51.00 120Bob   19000301 999999.500 0     2.50",
                                                " 0.00   7" + std::string(6 + 8 + 11 + 1, ' ') +
                                                    "1" + std::string(9, ' '),
                                                "3       0Dee   18991231     12.500 0 99999.99"}));
    EXPECT_EQ(d.deletionFlags, std::vector<char>(4, ' '));
    EXPECT_TRUE(d.endMarker);
    // The open-ended text NOTES has no field, and WIDE's 123456789 (outside its range) has no
    // room for its two decimals in a field of 9: both are told.
    const std::string leftOut =
        "\r\n\r\n1 open-ended text variable was left out (this export writes fixed-width texts "
        "only): NOTES.\r\n1 number of WIDE was too wide for its field and was written as missing "
        "(case 1).";
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kDbaseSavedMessage + leftOut});
}

TEST_F(DbaseExportTest, DecimalsCappedAndOtherDateFormats) {
    using K = StorageKind;
    const test::DbfFile d = Export({test::Numeric("TENCHARSXY", K::Float32, 12, 0, 5, {"1.5", ""}),
                                    test::Text("SHORTDATE", K::DateText, 8, {"07/04/97", ""}, 2),
                                    test::Text("YEARONLY", K::DateText, 4, {"1997", "2001"}, 3)},
                                   2);
    ASSERT_EQ(d.problem, "");
    ASSERT_EQ(d.fields.size(), 3u);
    EXPECT_EQ(d.fields[0].name, "TENCHARSXY");
    EXPECT_EQ(d.fields[0].decimals, 9);
    EXPECT_EQ(d.fields[0].length, 11);  // 1 digit, point, 9 decimals
    EXPECT_EQ(d.fields[1].type, 'C');
    EXPECT_EQ(d.fields[2].type, 'C');
    EXPECT_EQ(d.rows[0], "1.500000000199707041997");
    EXPECT_EQ(d.rows[1], "                   2001");
    // The name fills bytes 0-9 and byte 10 stays NUL.
    const std::vector<std::uint8_t> bytes = test::FileBytes(dir / "out.dbf");
    EXPECT_EQ(bytes[32 + 10], 0);
}

TEST_F(DbaseExportTest, OnlyOpenTextsLeaveEmptyRecords) {
    const test::DbfFile d = Export({test::Text("A", StorageKind::OpenText, 0, {"x", "y", "z"})}, 3);
    ASSERT_EQ(d.problem, "");
    EXPECT_EQ(d.headerLength, 33);
    EXPECT_EQ(d.recordLength, 1);
    EXPECT_EQ(d.records, 3u);
    EXPECT_EQ(d.rows, std::vector<std::string>(3, ""));
    EXPECT_TRUE(d.endMarker);
}

std::vector<test::TestVar> ManyVars(int n, int width = 0) {
    std::vector<test::TestVar> vars;
    for (int k = 1; k <= n; ++k)
        vars.push_back(
            width ? test::Text("T" + std::to_string(k), StorageKind::FixedText, width, {"a"})
                  : test::Numeric("V" + std::to_string(k), StorageKind::Float32, 0, 0, 9, {"1"}));
    return vars;
}

TEST_F(DbaseExportTest, ManyVariablesAndLongRecordsAskFirst) {
    EXPECT_EQ(Export(ManyVars(255), 1).fields.size(), 255u);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kDbaseSavedMessage});

    struct Case {
        const char* name;
        std::vector<test::TestVar> vars;
        const char* question;
    };
    const Case cases[] = {{"256 variables", ManyVars(256), kDbaseManyWarning},
                          {"record over 4000", ManyVars(17, 250), kDbaseRecordWarning}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "out.dbf");
        reporter.Clear();
        reporter.Script({MsgAnswer::Cancel});
        Export(c.vars, 1, 0);
        EXPECT_FALSE(fs::exists(dir / "out.dbf"));
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.question});
        reporter.Clear();
        reporter.Script({MsgAnswer::Ok});
        EXPECT_EQ(Export(c.vars, 1).records, 1u);
    }
}

TEST_F(DbaseExportTest, MoreThanAThousandVariablesAreRefused) {
    Export(ManyVars(1001), 1, 0);
    EXPECT_FALSE(fs::exists(dir / "out.dbf"));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kDbaseTooManyMessage});
}

}  // namespace
}  // namespace tb
