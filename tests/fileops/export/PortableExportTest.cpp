#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "fileops/export/SpssPortableExport.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

class PortableExportTest : public ::testing::Test {
protected:
    test::PorFile Export(const std::vector<test::TestVar>& vars, int cases, int weight = 0) {
        DataSetFile f;
        test::MakeExportData(f, vars, cases);
        f.header.SetWeightVar(static_cast<std::int16_t>(weight));
        SpssPortableExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.por"), 1);
        text = test::FileText(dir / "out.por");
        return test::ReadPortable(text);
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    std::string text;
};

TEST_F(PortableExportTest, DictionaryDescribesEveryVariable) {
    const test::PorFile p = Export(test::MixedVars(), 4, 1);
    ASSERT_EQ(p.problem, "");
    EXPECT_EQ(p.product, "Tabulor Version 4");
    EXPECT_EQ(p.varCount, 10);
    EXPECT_EQ(p.weight, "CODE");
    EXPECT_EQ(p.date.size(), 8u);
    EXPECT_EQ(p.time.size(), 6u);
    struct Want {
        const char* name;
        int stringWidth, type, width, decimals;
    };
    const Want want[] = {{"CODE", 0, 5, 1, 0}, {"HALF", 0, 5, 4, 2},    {"TEMP", 0, 5, 4, 0},
                         {"NAME", 6, 1, 6, 0}, {"NOTES", 10, 1, 10, 0}, {"BORN", 10, 1, 10, 0},
                         {"BIG", 0, 5, 11, 3}, {"NONE", 0, 5, 8, 0},    {"FLAG", 0, 5, 1, 0},
                         {"WIDE", 0, 5, 9, 2}};
    ASSERT_EQ(p.vars.size(), std::size(want));
    for (std::size_t k = 0; k < p.vars.size(); ++k) {
        SCOPED_TRACE(want[k].name);
        const test::PorVar& v = p.vars[k];
        EXPECT_EQ(v.name, want[k].name);
        EXPECT_EQ(v.stringWidth, want[k].stringWidth);
        EXPECT_EQ((std::vector<int>{v.print[0], v.print[1], v.print[2]}),
                  (std::vector<int>{want[k].type, want[k].width, want[k].decimals}));
        EXPECT_EQ((std::vector<int>{v.write[0], v.write[1], v.write[2]}),
                  (std::vector<int>{want[k].type, want[k].width, want[k].decimals}));
        // Without a description the label is empty, not absent.
        EXPECT_EQ(v.label, std::optional<std::string>(k == 0 ? "Code of the answer" : ""));
    }
    ASSERT_EQ(p.vars[0].valueLabels.size(), 2u);
    EXPECT_EQ(p.vars[0].valueLabels[0].first.number, 1.0);
    EXPECT_EQ(p.vars[0].valueLabels[0].second, "low");
    EXPECT_EQ(p.vars[0].valueLabels[1].first.number, 5.0);
    EXPECT_EQ(p.vars[0].valueLabels[1].second, "high");
    // The caller tells of success; the writer only of the open-ended texts it could not write.
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"1 open-ended text variable holds \"dropped\" in place of "
                                       "its texts (this export writes fixed-width texts only): "
                                       "NOTES."});
}

TEST_F(PortableExportTest, CasesReadBackAsStored) {
    const test::PorFile p = Export(test::MixedVars(), 4);
    ASSERT_EQ(p.problem, "");
    ASSERT_EQ(p.cases.size(), 4u);
    const auto& c1 = p.cases[0];
    EXPECT_EQ(c1[0].number, 1.0);
    EXPECT_NEAR(*c1[1].number, 0.5, 1e-6);
    EXPECT_NEAR(*c1[2].number, -5.0, 1e-5);
    // Strings fill their variable's width; numbers read back exactly.
    EXPECT_EQ(c1[3].text, "Ann   ");
    EXPECT_EQ(c1[4].text, "dropped   ");
    EXPECT_EQ(c1[5].text, "02/28/1900");
    EXPECT_NEAR(*c1[6].number, 0.125, 1e-13);
    EXPECT_FALSE(c1[7].number.has_value());
    EXPECT_EQ(c1[8].number, 1.0);
    EXPECT_EQ(*c1[9].number, 123456792.0);
    EXPECT_NEAR(*p.cases[1][6].number, 999999.5, 1e-7);
    const auto& c3 = p.cases[2];
    EXPECT_FALSE(c3[0].number.has_value());
    EXPECT_EQ(c3[1].number, 0.0);
    EXPECT_FALSE(c3[6].number.has_value());
    EXPECT_FALSE(c3[9].number.has_value());
    // Lines of exactly 80 characters, the last one filled with "Z" after the end tag.
    EXPECT_EQ(p.lines.back().size(), 80u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text[text.size() - 3], 'Z');
}

TEST_F(PortableExportTest, NoCasesAndPortableNames) {
    using K = StorageKind;
    const test::PorFile p = Export({test::Numeric("age", K::Float32, 0, 0, 9, {}),
                                    test::Numeric("AGE", K::Float32, 0, 0, 9, {}),
                                    test::Numeric("2nd", K::Float32, 0, 0, 9, {}),
                                    test::Numeric("a-b", K::Float32, 0, 0, 9, {})},
                                   0);
    ASSERT_EQ(p.problem, "");
    std::vector<std::string> names;
    for (const auto& v : p.vars) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"AGE", "AG", "@ND", "A@B"}));
    EXPECT_TRUE(p.cases.empty());
    std::string joined;
    for (const auto& line : p.lines) joined += line;
    // "F" directly followed by the end tag, then the "Z" filling of the last line.
    const std::size_t filler = joined.find_last_not_of('Z');
    ASSERT_NE(filler, std::string::npos);
    EXPECT_EQ(joined[filler], 'F');
    EXPECT_EQ(joined.size() % 80, 0u);
}

TEST_F(PortableExportTest, CancelKeepsAnOlderFileAndSaysWhichPhase) {
    DataSetFile f;
    std::vector<std::string> values(90, "1");
    test::MakeExportData(f, {test::Numeric("X", StorageKind::Float32, 0, 0, 1, values)}, 90);
    struct Case {
        int cancelAt;
        const char* message;
    };
    for (const Case& c : {Case{1, kPortableVariablesMessage}, Case{3, kPortableCasesMessage}}) {
        SCOPED_TRACE(c.cancelAt);
        test::WriteText(dir / "out.por", "older");
        reporter.Clear();
        test::RecordingProgress progress(c.cancelAt);
        SpssPortableExport writer;
        writer.progress = &progress;
        EXPECT_EQ(writer.Export(f, dir / "out.por"), 0);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(test::FileText(dir / "out.por"), "older");
    }
}

// Every character above 127 is written as the same byte as ever: the ones the format holds as
// themselves, the others as their plain forms, "?" where there is none.
TEST_F(PortableExportTest, CharactersAbove127KeepTheirPlainForms) {
    std::vector<std::string> values;
    for (int row = 0; row < 8; ++row) {
        std::string text;
        for (int c = 0; c < 16; ++c) text += static_cast<char>(0x80 + row * 16 + c);
        values.push_back(text);
    }
    const test::PorFile p = Export({test::Text("T", StorageKind::FixedText, 16, values)}, 8);
    ASSERT_EQ(p.problem, "");
    // 0x80-0x8F in the first text, ..., 0xF0-0xFF in the last.
    const std::vector<std::string> want = {
        "\?\?'\?\".\x86\?\?\?S<O\?Z\?",
        "\?''\"\".\x96\x97\?\?s>o\?zY",
        " !\xA2\xA3\?\?\xA6\?\?\?a\"\?-\?\?",
        "\xB0\xB1\xB2\xB3'\?\?\xB7\?\xB9o\"\?\?\?\?",
        "AAAAAAACEEEEIIII",
        "DNOOOOOxOUUUUYTs",
        "aaaaaaaceeeeiiii",
        "dnooooo/ouuuuyty",
    };
    std::vector<std::string> written;
    for (const auto& c : p.cases) written.push_back(c[0].text);
    EXPECT_EQ(written, want);
}

}  // namespace
}  // namespace tb
