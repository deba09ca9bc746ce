// The ".anz" companion of an old data set: its roles, styles and phrases arrive in the
// converted file, the Vova-Zozorazo speaks with its phrases, and a companion whose counts,
// positions or lengths leave the file is refused with nothing of it written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "Tb3Fixture.h"
#include "shell/DataSetMaker.h"
#include "analyses/vova/AnalyzerData.h"
#include "datastore/Bytes.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "fileops/tb3/Tb3Analyzer.h"
#include "fileops/tb3/Tb3Converter.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCode8 = 1;

// A companion laid out as the old program wrote it: header, entry names, roles, the phrase
// lists, the variable table's positions and its records.
struct AnzSpec {
    std::int16_t first = 0, entries = 1, tableFirst = 0, tableLast = 0;
    std::vector<std::int16_t> roles;
    std::vector<std::vector<std::string>> shorts;  // per entry
    struct Row {
        std::int16_t style, step, verb;
        std::vector<std::string> texts;
    };
    std::vector<Row> table;
};

void Field(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
}

void I16(std::vector<std::uint8_t>& out, std::int16_t v) {
    out.resize(out.size() + 2);
    le::PutI16(&out[out.size() - 2], v);
}

std::vector<std::uint8_t> MakeAnz(const AnzSpec& s) {
    std::vector<std::uint8_t> out(24, 0);
    le::PutI16(&out[0], s.first);
    le::PutI16(&out[2], s.entries);
    le::PutI16(&out[4], s.tableFirst);
    le::PutI16(&out[6], s.tableLast);
    le::PutI32(&out[8], 24);
    for (int k = 0; k < s.entries; ++k) Field(out, "ENTRY" + std::to_string(k), 16);
    for (const auto r : s.roles) I16(out, r);
    le::PutI32(&out[16], static_cast<std::int32_t>(out.size()));
    for (const auto& list : s.shorts) {
        I16(out, static_cast<std::int16_t>(list.size()));
        for (const auto& p : list) Field(out, p, 48);
    }
    const std::size_t table = out.size();
    le::PutI32(&out[20], static_cast<std::int32_t>(table));
    out.resize(out.size() + 4 * s.table.size());
    for (std::size_t k = 0; k < s.table.size(); ++k) {
        le::PutI32(&out[table + 4 * k], static_cast<std::int32_t>(out.size()));
        const auto& row = s.table[k];
        I16(out, row.style);
        I16(out, row.step);
        I16(out, row.verb);
        I16(out, static_cast<std::int16_t>(row.texts.size()));
        for (const auto& t : row.texts) Field(out, t, 90);
    }
    return out;
}

fs::file_time_type In(int year) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t)));
}

// FATE (variable 1, the outcome of the table) by SEX (variable 2, the listed variable):
// 40 men and 10 women lost their lives, 10 men and 40 women survived.
AnzSpec FateBySex() {
    AnzSpec s;
    s.first = 2;
    s.entries = 2;
    s.tableFirst = s.tableLast = 1;
    s.roles = {0, kFormTwoGroups};
    s.shorts = {{}, {"men", "women"}};
    s.table = {{kStyleSingle, 1, 1, {"lost their lives", "survived"}}};
    return s;
}

class Tb3AnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tb3Shape shape;
        shape.cases = 100;
        shape.caseCapacity = 120;
        std::vector<float> fate, sex;
        const int counts[2][2] = {{40, 10}, {10, 40}};  // [fate][sex]
        for (int d = 0; d < 2; ++d)
            for (int g = 0; g < 2; ++g)
                for (int k = 0; k < counts[d][g]; ++k) {
                    fate.push_back(static_cast<float>(d + 1));
                    sex.push_back(static_cast<float>(g + 1));
                }
        Tb3Var f = NumberVar("FATE", kCode8, 0, fate);
        f.def.record.minimum = 1;
        f.def.record.maximum = 2;
        f.def.AddLabel(1, "Died");
        f.def.AddLabel(2, "Lived");
        Tb3Var s = NumberVar("SEX", kCode8, 0, sex);
        s.def.record.minimum = 1;
        s.def.record.maximum = 2;
        s.def.AddLabel(1, "Male");
        s.def.AddLabel(2, "Female");
        shape.vars = {f, s};
        MakeCurrentFile(current, shape);
        DataSetFile open;
        OpenDataSet(open, current);
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(open, old));
    }
    void WriteAnz(const std::vector<std::uint8_t>& bytes) {
        WriteBytes(dir / "POLL.anz", bytes);
        fs::last_write_time(dir / "POLL.anz", In(1998));
    }
    bool Convert(DataSetFile& out) {
        DataSetFile f;
        OpenDataSet(f, old);
        if (!Tb3Converter().ConvertTb3ToTb4(f, converted)) return false;
        OpenDataSet(out, converted);
        EXPECT_EQ(CheckInvariants(out), std::vector<std::string>());
        return true;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    fs::path current = dir / "POLL.tb4";
    fs::path old = dir / "POLL.tb3";
    fs::path converted = dir / "converted.tb4";
};

TEST_F(Tb3AnalyzerTest, PhrasesArriveAndTheSentencesUseThem) {
    WriteAnz(MakeAnz(FateBySex()));
    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(f.header.VzCount(), 2);
    EXPECT_EQ(f.header.VzVar(1), 2);
    std::vector<std::string> phrases, shorts;
    GetVarPhrases(f, 1, phrases);
    GetVarShortPhrases(f, 2, shorts);
    EXPECT_EQ(phrases, (std::vector<std::string>{"lost their lives", "survived"}));
    EXPECT_EQ(shorts, (std::vector<std::string>{"men", "women"}));

    CaseMatrix setup;
    ASSERT_EQ(GetVarInfo(f, setup.vars[1], 1), 0);
    setup.listed = 1;
    auto data = CreateAnalyzerData(f, setup);
    ASSERT_EQ(LoadAnalyzerEntries(*data), 0);
    ASSERT_EQ(PrepareAnalyzerDependent(*data), 0);
    ASSERT_EQ(WriteCrosstabSummary(*data, 1), 0);
    const AnalyzerEntry& e = data->entries[1];
    // 40 of 50 men (80.0%) and 10 of 50 women (20.0%), counted by hand.
    EXPECT_EQ(std::vector<std::string>(data->lines.begin() + e.firstLine,
                                       data->lines.begin() + e.firstLine + e.lineCount),
              std::vector<std::string>{
                  "Among men, 80.0% had lost their lives.  Among women, this percentage was only "
                  "20.0%.  The difference is statistically significant."});
}

TEST_F(Tb3AnalyzerTest, PhrasesBeyondWhatAVariableKeepsAreLeftOutWithOneMessage) {
    AnzSpec s = FateBySex();
    s.shorts[1] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    s.table[0].texts = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    WriteAnz(MakeAnz(s));
    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Last(),
              "The Vova-Zozorazo file 'POLL.anz' holds more phrases than a variable can keep.  The "
              "phrases beyond the first 6 of a listed variable and the first 7 of an outcome "
              "variable were left out.");
    std::vector<std::string> phrases, shorts;
    GetVarPhrases(f, 1, phrases);
    GetVarShortPhrases(f, 2, shorts);
    EXPECT_EQ(phrases, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(shorts, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

// Each damage of a good companion: the conversion still succeeds, with one message and not a
// byte of the companion's settings in the converted file.
TEST_F(Tb3AnalyzerTest, HostileBytesAreRefusedWithNothingWritten) {
    const std::vector<std::uint8_t> good = MakeAnz(FateBySex());
    const auto patched = [&](std::size_t at, std::int32_t value, int bytes) {
        auto b = good;
        if (bytes == 2)
            le::PutI16(&b[at], static_cast<std::int16_t>(value));
        else
            le::PutI32(&b[at], value);
        return b;
    };
    const std::int32_t phrases = le::I32(&good[16]), table = le::I32(&good[20]);
    const std::int32_t record = le::I32(&good[static_cast<std::size_t>(table)]);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"short header", {good.begin(), good.begin() + 20}},
        {"no entries", patched(2, 0, 2)},
        {"too many entries", patched(2, 17, 2)},
        {"listed variable beyond the file", patched(0, 2000, 2)},
        {"listed variable 0", patched(0, 0, 2)},
        {"names before the file", patched(8, -24, 4)},
        {"names past the end", patched(8, 1 << 30, 4)},
        {"phrase list past the end", patched(16, static_cast<std::int32_t>(good.size()) - 1, 4)},
        {"negative phrase count", patched(static_cast<std::size_t>(phrases), -1, 2)},
        {"phrase count past the end", patched(static_cast<std::size_t>(phrases) + 2, 30000, 2)},
        {"table reversed", patched(4, 2, 2)},
        {"table position past the end", patched(20, 1 << 30, 4)},
        {"table record position negative", patched(static_cast<std::size_t>(table), -8, 4)},
        {"text count past the end", patched(static_cast<std::size_t>(record) + 6, 500, 2)},
        {"truncated last text", {good.begin(), good.end() - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        AnalyzerImage image;
        EXPECT_FALSE(ParseAnalyzerFile(c.bytes, 2, image));
        WriteAnz(c.bytes);
        DataSetFile f;
        ASSERT_TRUE(Convert(f));
        EXPECT_EQ(reporter.Texts(),
                  std::vector<std::string>{
                      "The Vova-Zozorazo file 'POLL.anz' is damaged.  Its settings were not "
                      "converted."});
        EXPECT_EQ(f.header.VzCount(), 0);
        EXPECT_FALSE(f.header.Record(kPhraseArea).Exists());
        EXPECT_FALSE(f.header.Record(kShortPhraseArea).Exists());
        for (int v = 1; v <= 2; ++v) {
            VarInfo info;
            VarRecord rec;
            ASSERT_EQ(GetVarRecord(f, info, rec, v), 0);
            EXPECT_EQ(rec.hasPhrases, 0);
            EXPECT_EQ(rec.hasShortPhrases, 0);
        }
    }
}

}  // namespace
}  // namespace tb::test
