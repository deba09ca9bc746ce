// Old-version data sets: written in the old layout from a current file, and converted back
// into the current layout, with the storage kinds and descriptors each version keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>

#include "shell/DataSetMaker.h"
#include "Tb3Fixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "fileops/tb3/Tb3Converter.h"
#include "fileops/tb3/Tb3Losses.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCode8 = 1, kInt16 = 2, kFloat = 3, kDouble = 4, kDate = 7, kText = 8;

class Tb3Test : public ::testing::Test {
protected:
    // Writes `shape` as a current file and then in the old layout; true when it was written.
    bool WriteOld(const Tb3Shape& shape) {
        MakeCurrentFile(current, shape);
        DataSetFile f;
        OpenDataSet(f, current);
        return Tb3Converter().ConvertTb4ToTb3(f, old);
    }
    // Converts the old file into `converted` and opens it in `out`.
    bool Convert(DataSetFile& out) {
        DataSetFile f;
        OpenDataSet(f, old);
        if (!Tb3Converter().ConvertTb3ToTb4(f, converted)) return false;
        OpenDataSet(out, converted);
        EXPECT_EQ(CheckInvariants(out), std::vector<std::string>());
        return true;
    }
    VarInfo Info(DataSetFile& f, int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, n), 0);
        return info;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    fs::path current = dir / "SURVEY.tb4";
    fs::path old = dir / "SURVEY.tb3";
    fs::path converted = dir / "converted.tb4";
};

Tb3Shape SurveyShape() {
    Tb3Shape s;
    Tb3Var sex = NumberVar("SEX", kCode8, 0, {1, 2, 2, 1, 2, 1});
    sex.def.record.minimum = 1;
    sex.def.record.maximum = 2;
    sex.def.description = "Sex of the respondent";
    sex.def.AddLabel(1, "Male");
    sex.def.AddLabel(2, "Female");
    s.vars.push_back(sex);
    Tb3Var age = NumberVar("AGE", kFloat, 1, {20.5f, 31, 45, tb::kMissing, 67, 18});
    age.def.description = "Age in years";
    s.vars.push_back(age);
    s.vars.push_back(TextVar("TOWN", kText, 6, {"Oslo", "Bergen", "", "Molde", "Bodo", "Alta"}));
    Tb3Var born =
        TextVar("BORN", kDate, 10,
                {"03/15/1980", "12/01/1971", "01/01/1999", "", "07/04/1950", "02/28/1990"});
    born.def.record.numCategories = 1;
    s.vars.push_back(born);
    return s;
}

TEST_F(Tb3Test, RoundTripKeepsValuesLabelsAndDescriptions) {
    ASSERT_TRUE(WriteOld(SurveyShape()));
    DataSetFile old3;
    OpenDataSet(old3, old);
    EXPECT_EQ(old3.header.Version(), 3);
    EXPECT_EQ(old3.header.VarCapacityRaw(), -20);
    EXPECT_EQ(old3.header.NoValueCode(), -9999);

    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(f.header.Version(), 4);
    EXPECT_EQ(f.header.NumVars(), 4);
    EXPECT_EQ(f.header.NumCases(), 6);
    EXPECT_EQ(f.header.CaseCapacity(), 10);
    EXPECT_EQ(f.header.VarCapacity(), 29);  // 4 variables + 25
    EXPECT_EQ(f.header.NoValueCode(), kDefaultNoValueCode);
    std::string name;
    const std::vector<std::string> names = {"SEX", "AGE", "TOWN", "BORN"};
    for (int n = 1; n <= 4; ++n) {
        GetVarName(f, n, name);
        EXPECT_EQ(name, names[n - 1]);
    }
    EXPECT_EQ(Numbers(f, 1, 6), (std::vector<float>{1, 2, 2, 1, 2, 1}));
    EXPECT_EQ(Numbers(f, 2, 6), (std::vector<float>{20.5f, 31, 45, kMissing, 67, 18}));
    EXPECT_EQ(Texts(f, 3, 6),
              (std::vector<std::string>{"Oslo", "Bergen", "", "Molde", "Bodo", "Alta"}));
    EXPECT_EQ(Texts(f, 4, 6)[1], "12/01/1971");
    std::vector<std::string> labels;
    std::vector<float> values;
    ASSERT_EQ(GetCategoryLabelListV4(f, Info(f, 1), labels, values), 2);
    EXPECT_EQ(labels, (std::vector<std::string>{"Male", "Female"}));
    EXPECT_EQ(values, (std::vector<float>{1, 2}));
    std::string description;
    GetVarDescriptionRaw(f, 1, description);
    EXPECT_EQ(description, "Sex of the respondent");
    GetVarDescriptionRaw(f, 2, description);
    EXPECT_EQ(description, "Age in years");
    EXPECT_EQ(Info(f, 4).numCategories, 1);  // date format kept
}

TEST_F(Tb3Test, OldKindsBecomeTheirCurrentForms) {
    Tb3Shape s;
    s.vars.push_back(NumberVar("COUNT", kInt16, 0, {5, -9999, 7, 8, 9, 10}));
    s.vars.push_back(NumberVar("RATE6", kFloat, 6, {0.123456f, -9999, 1, 2, 3, 4}));
    s.vars.push_back(NumberVar("RATE5", kFloat, 5, {0.12345f, 1, 2, 3, 4, 5}));
    Tb3Var shortDate = TextVar(
        "WHEN", kDate, 8, {"03/15/97", "12/31/50", "        ", "01/01/99", "06/30/75", "02/02/60"});
    shortDate.def.record.numCategories = 2;
    shortDate.def.record.minimum = 50;
    shortDate.def.record.maximum = 99;
    s.vars.push_back(shortDate);
    ASSERT_TRUE(WriteOld(s));
    DataSetFile f;
    ASSERT_TRUE(Convert(f));

    EXPECT_EQ(Info(f, 1).Kind(), StorageKind::Float32);
    EXPECT_EQ(Numbers(f, 1, 6), (std::vector<float>{5, kMissing, 7, 8, 9, 10}));
    EXPECT_EQ(Info(f, 2).Kind(), StorageKind::Float64);
    const std::vector<double> precise = Doubles(f, 2, 6);
    EXPECT_DOUBLE_EQ(precise[0], 0.123456);
    EXPECT_TRUE(IsMissing(precise[1]));
    EXPECT_EQ(Info(f, 3).Kind(), StorageKind::Float32);
    const VarInfo date = Info(f, 4);
    EXPECT_EQ(date.width, 10);
    EXPECT_EQ(date.numCategories, 1);
    EXPECT_EQ(date.minimum, 1950);
    EXPECT_EQ(date.maximum, 1999);
    EXPECT_EQ(Texts(f, 4, 6), (std::vector<std::string>{"03/15/1997", "12/31/1950", "",
                                                        "01/01/1999", "06/30/1975", "02/02/1960"}));
}

TEST_F(Tb3Test, WritingTheOldLayoutAdjustsWhatItCannotHold) {
    Tb3Shape s;
    s.cases = 5;
    s.caseCapacity = 8;
    s.varCapacity = 45;
    Tb3Var money = NumberVar("MONEY", kDouble, 2, {});
    money.doubles = {1.25, 2.5, 3, 4, 5};
    money.def.description = "Income";
    s.vars.push_back(money);
    s.vars.push_back(NumberVar("AGE", kFloat, 0, {1, 2, 3, 4, 5}));  // no range set
    Tb3Var many = NumberVar("MANY", kCode8, 0, {1, 2, 3, 4, 5});
    many.def.record.minimum = 1;
    many.def.record.maximum = 101;
    many.def.AddLabel(1, "first");
    s.vars.push_back(many);
    Tb3Var hundred = many;
    hundred.def.name = "HUNDRED";
    hundred.def.record.maximum = 100;
    s.vars.push_back(hundred);
    s.vars.push_back(TextVar("NAME", kText, 3, {"abc", "def", "ghi", "jkl", "mno"}));
    for (int k = 6; k <= 40; ++k)
        s.vars.push_back(NumberVar("X" + std::to_string(k), kFloat, 0, {}));
    s.weightVar = 1;
    ASSERT_TRUE(WriteOld(s));
    EXPECT_EQ(reporter.Last(), kTb3WeightRemovedMessage);

    DataSetFile f;
    OpenDataSet(f, old);
    EXPECT_EQ(f.header.VarCapacityRaw(), -50);  // 40 variables leave fewer than 10 free of 45
    EXPECT_EQ(f.header.WeightVar(), 0);
    const VarInfo gone = Info(f, 1);
    EXPECT_EQ(gone.Kind(), StorageKind::Float32);
    EXPECT_EQ(gone.minimum, -9999.0f);
    std::string description;
    GetVarLabel(f, gone, description, 200);
    EXPECT_EQ(description, std::string(kTb3InappropriatePrefix) + "Income");
    EXPECT_EQ(Info(f, 2).minimum, -9999.0f);
    EXPECT_EQ(Info(f, 2).maximum, -9999.0f);
    std::vector<std::string> labels;
    std::vector<float> values;
    EXPECT_EQ(GetCategoryLabelList(f, Info(f, 3), labels, values), 0);
    EXPECT_EQ(GetCategoryLabelList(f, Info(f, 4), labels, values), 1);

    // Slots past the cases hold the old missing code, or blanks for texts.
    const auto bytes = ReadBytes(old);
    const std::int64_t age = OldValuesAt(bytes, 2);
    EXPECT_EQ(le::F32(&bytes[age + 4 * 4]), 5.0f);
    for (int p = 6; p <= 8; ++p) EXPECT_EQ(le::F32(&bytes[age + 4 * (p - 1)]), -9999.0f);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(le::F32(&bytes[OldValuesAt(bytes, 1) + 4 * (p - 1)]), -9999.0f);
    const std::int64_t name = OldValuesAt(bytes, 5);
    EXPECT_EQ(std::string(&bytes[name + 12], &bytes[name + 24]), "mno" + std::string(9, ' '));
    EXPECT_EQ(std::string(&bytes[name], &bytes[name + 3]), "abc");
}

TEST_F(Tb3Test, DamagedOrEmptyOldFilesStopWithTheirMessage) {
    struct Case {
        const char* name;
        bool noVariables;
        int labelSlot;  // patched into the first label entry; 0: untouched
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no variables", true, 0, kTb3NoVariablesMessage},
        {"label slot 0", false, 0x100,
         "File damaged: Problem with category labels for variable 1.  "
         "The file was not converted; the version 3 file is unchanged."},
        {"label slot past the categories", false, 3,
         "File damaged: Problem with category labels for variable 1.  "
         "The file was not converted; the version 3 file is unchanged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        Tb3Shape s = SurveyShape();
        if (c.noVariables) s.vars.clear();
        ASSERT_TRUE(WriteOld(s));
        if (c.labelSlot) {
            auto bytes = ReadBytes(old);
            const std::int64_t record = OldRecordAt(bytes, 1);
            const int descLength = le::I16(&bytes[record + 22]);
            bytes[record + 34 + descLength] = static_cast<std::uint8_t>(c.labelSlot & 0xFF);
            WriteBytes(old, bytes);
        }
        const auto before = ReadBytes(old);
        DataSetFile f;
        EXPECT_FALSE(Convert(f));
        EXPECT_EQ(reporter.Last(), c.message);
        EXPECT_EQ(ReadBytes(old), before) << "the old file is only read";
    }
}

// Counts a damaged header gives that the file's size cannot hold: the conversion names the
// damage before it lays out anything, and the converted file stays empty.
TEST_F(Tb3Test, OldFilesWhoseCountsTheirSizeCannotHoldAreRefusedAsDamaged) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> patch;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"ten million cases in a small file",
         [](auto& b) {
             le::PutI32(&b[0], 10'000'000);
             le::PutI32(&b[4], 10'000'000);
         },
         "the 10000000 case slots of variable 1 do not fit a file of "},
        {"cases beyond the slots", [](auto& b) { le::PutI32(&b[0], 11); },
         "11 cases with room for 10"},
        {"variables beyond their room", [](auto& b) { le::PutI16(&b[8], 30000); },
         "30000 variables with room for 20"},
        {"negative variables", [](auto& b) { le::PutI16(&b[8], -3); },
         "-3 variables with room for 20"},
        {"room for one variable", [](auto& b) { le::PutI16(&b[10], 1); },
         "4 variables with room for 1"},
        {"label size negative", [](auto& b) { le::PutI16(&b[18], -7); },
         " labels of -7 bytes lie outside the file"},
        {"names past the end", [](auto& b) { le::PutI32(&b[216], 0x7FFFFF00); },
         "the tables of 4 variables lie outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_TRUE(WriteOld(SurveyShape()));
        auto bytes = ReadBytes(old);
        c.patch(bytes);
        WriteBytes(old, bytes);
        // Opened without its names: a damaged count may leave them unreadable.
        DataSetFile f;
        f.Init();
        ASSERT_TRUE(f.file.Open(old, BinFile::Mode::Read));
        ASSERT_EQ(f.ReadHeader(), 0);
        EXPECT_FALSE(Tb3Converter().ConvertTb3ToTb4(f, converted));
        ASSERT_FALSE(reporter.Entries().empty());
        const std::string first = reporter.Texts().front();
        EXPECT_EQ(first.rfind("Unable to open file: The file is damaged (", 0), 0u) << first;
        EXPECT_NE(first.find(c.problem), std::string::npos) << first;
        EXPECT_EQ(fs::file_size(converted), 0u);
    }
}

TEST_F(Tb3Test, OpenEndedTextChainsBecomeNumberedTexts) {
    Tb3Shape s = SurveyShape();
    s.vars[1] = NumberVar("NOTE", kFloat, 0, {});
    ASSERT_TRUE(WriteOld(s));
    auto bytes = ReadBytes(old);
    le::PutI16(&bytes[OldRecordAt(bytes, 2) + 4], 9);
    // Slot 1: "Hello " then "world" in two blocks; slot 3: "Short"; the others: none.
    const auto block = [&bytes](std::int32_t next, const std::string& text) {
        const auto at = static_cast<std::int32_t>(bytes.size());
        std::uint8_t head[6];
        le::PutI32(head, next);
        le::PutI16(head + 4, static_cast<std::int16_t>(text.size()));
        bytes.insert(bytes.end(), head, head + 6);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return at + 1;
    };
    const std::int32_t second = block(0, "world");
    const std::int32_t first = block(second, "Hello ");
    const std::int32_t other = block(0, "Short");
    const std::int64_t slots = OldValuesAt(bytes, 2);
    for (int p = 1; p <= 10; ++p) le::PutI32(&bytes[slots + 4 * (p - 1)], -9999);
    le::PutI32(&bytes[slots], first);
    le::PutI32(&bytes[slots + 8], other);
    WriteBytes(old, bytes);

    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    const VarInfo info = Info(f, 2);
    ASSERT_EQ(info.Kind(), StorageKind::OpenText);
    const std::vector<std::string> expected = {"Hello world", "", "Short", "", "", ""};
    for (int p = 1; p <= 6; ++p) {
        std::string text;
        EXPECT_EQ(GetCaseText(f, info, p, text), 1);
        EXPECT_EQ(text, expected[p - 1]) << p;
    }
    EXPECT_EQ(Numbers(f, 1, 6), (std::vector<float>{1, 2, 2, 1, 2, 1}));
}

TEST_F(Tb3Test, SubsetOrAggregationFileIsConvertedWithoutItsSourceInformation) {
    ASSERT_TRUE(WriteOld(SurveyShape()));
    PatchI32(old, 108, 1);
    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    EXPECT_EQ(reporter.Last(), kTb3SpecialFileMessage);
    EXPECT_EQ(f.header.SpecialFile(), 0);
    EXPECT_EQ(f.header.SubsetFile(), 0);
    EXPECT_EQ(Numbers(f, 1, 6), (std::vector<float>{1, 2, 2, 1, 2, 1}));
}

TEST_F(Tb3Test, VariableNamedWithByte127BecomesBlankFloat) {
    ASSERT_TRUE(WriteOld(SurveyShape()));
    auto bytes = ReadBytes(old);
    bytes[499 + 10 * 2] = 127;  // variable 3
    WriteBytes(old, bytes);
    DataSetFile f;
    ASSERT_TRUE(Convert(f));
    std::string name;
    GetVarName(f, 3, name);
    EXPECT_EQ(name, "");
    const VarInfo blank = Info(f, 3);
    EXPECT_EQ(blank.Kind(), StorageKind::Float32);
    EXPECT_TRUE(IsMissing(blank.minimum));
    std::string description;
    GetVarDescriptionRaw(f, 3, description);
    EXPECT_EQ(description, kTb3LeftBlankDescription);
    EXPECT_TRUE(IsMissing(Numbers(f, 3, 6)[0]));
    EXPECT_EQ(Texts(f, 4, 6)[0], "03/15/1980");  // the next variable is untouched
}

TEST_F(Tb3Test, AnalyzerCompanionIsTakenFrom1997On) {
    const auto at = [](int year) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = 5;
        t.tm_mday = 15;
        t.tm_hour = 12;
        const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&t));
        return std::chrono::file_clock::from_sys(sys);
    };
    // First listed variable 2, three entries (the file, variables 2 and 3); roles 7 and 9;
    // names at 24 (not read), the roles after them, then three empty phrase lists; no table.
    std::vector<std::uint8_t> anz(24 + 3 * 16 + 3 * 2 + 3 * 2, 0);
    le::PutI16(&anz[0], 2);
    le::PutI16(&anz[2], 3);
    le::PutI32(&anz[8], 24);
    le::PutI16(&anz[72 + 2], 7);
    le::PutI16(&anz[72 + 4], 9);
    le::PutI32(&anz[16], 78);
    for (int year : {1996, 1997}) {
        SCOPED_TRACE(year);
        ASSERT_TRUE(WriteOld(SurveyShape()));
        EXPECT_EQ(AnalyzerPath(old).filename(), "SURVEY.anz");
        WriteBytes(dir / "SURVEY.anz", anz);
        fs::last_write_time(dir / "SURVEY.anz", at(year));
        DataSetFile f;
        ASSERT_TRUE(Convert(f));
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, 3), 0);
        EXPECT_EQ(f.header.VzCount(), year == 1996 ? 0 : 3);
        EXPECT_EQ(f.header.VzVar(2), year == 1996 ? 0 : 3);
        EXPECT_EQ(rec.hasShortPhrases, year == 1996 ? 0 : 9);
        // Its settings make Vova-Zozorazo one of the data set's tasks.
        EXPECT_EQ(f.header.AllowedTasks(), year == 1996 ? 0x3FDDEu : 0x3FDDFu);
    }
}

// The old header has no list of allowed tasks: whatever stands where the current header keeps
// it, the converted data set gets the list of a new one, and Mapping where a map is attached.
TEST_F(Tb3Test, ConvertedFileAllowsWhatANewDataSetAllows) {
    struct Case {
        const char* name;
        bool map;
        std::uint32_t currentMask;  // of the file the old one was written from
        std::uint32_t want;
    };
    const std::vector<Case> cases = {
        {"plain", false, 0x3FDDE, 0x3FDDE},
        {"map attached", true, 0x3FDDE, 0x3FDFE},
        {"written from a file allowing nothing", false, 0, 0x3FDDE},
        {"written from a file allowing every bit", false, 0xFFFFFFFF, 0x3FDDE},
        {"map attached, written from a file allowing nothing", true, 0, 0x3FDFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrentFile(current, SurveyShape());
        {
            DataSetFile f;
            OpenDataSet(f, current);
            f.header.SetAllowedTasks(c.currentMask);
            if (c.map) {
                f.header.SetMapAttached(1);
                f.header.SetMapName("MapNORD ");
            }
            ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(f, old));
        }
        DataSetFile f;
        ASSERT_TRUE(Convert(f));
        EXPECT_EQ(f.header.AllowedTasks(), c.want);
        EXPECT_EQ(f.header.MapAttached(), c.map ? 1 : 0);
        EXPECT_EQ(Numbers(f, 1, 6), (std::vector<float>{1, 2, 2, 1, 2, 1}));
    }
}

// The old layout writes missing values as -9999 and its reader takes exactly that number (and
// a code of 0) as missing: the values that come back missing are counted per variable before
// anything is written, and the count is what a written file loses.
TEST_F(Tb3Test, ValuesTheOldLayoutReadsAsMissingAreCountedPerVariable) {
    constexpr float M = tb::kMissing;
    Tb3Shape s;
    // Slot 7 is beyond the 6 cases: its -9999 is not a value of the data set.
    s.vars.push_back(NumberVar("SCORE", kFloat, 0, {-9999, 12, -9999, M, 40, 7, -9999}));
    s.vars.push_back(NumberVar("NEAR", kFloat, 3, {-9998.999f, -9999.001f, 9999, -9999.5f, 0, 1}));
    s.vars.push_back(NumberVar("SMALL", kInt16, 0, {-9999, 1, 2, 3, -9999, -9999}));
    Tb3Var code = NumberVar("CODE", kCode8, 0, {-10000, -9999, -9990, -9999, M, -9995});
    code.def.record.minimum = -10000;
    code.def.record.maximum = -9990;
    s.vars.push_back(code);
    Tb3Var money = NumberVar("MONEY", kDouble, 2, {});
    money.doubles = {-9999, 1, 2, 3, 4, 5};
    s.vars.push_back(money);
    s.vars.push_back(TextVar("TAG", kText, 5, {"-9999", "a", "b", "c", "d", "e"}));
    MakeCurrentFile(current, s);
    DataSetFile open;
    OpenDataSet(open, current);
    const Tb3Losses losses = FindTb3Losses(open);
    using Counted = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(losses.readAsMissing, (Counted{{"SCORE", 2}, {"SMALL", 3}, {"CODE", 2}}));
    EXPECT_EQ(losses.valuesLost, std::vector<std::string>{"MONEY"});

    // What the written file gives back: each counted value, and only those, is missing.
    ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(open, old));
    DataSetFile back;
    ASSERT_TRUE(Convert(back));
    const std::vector<int> wantLost = {2, 0, 3, 2};
    for (int v = 1; v <= 4; ++v) {
        const std::vector<float> was = Numbers(open, v, 6), now = Numbers(back, v, 6);
        int lost = 0;
        for (std::size_t k = 0; k < was.size(); ++k) {
            if (!IsMissing(was[k]) && IsMissing(now[k])) ++lost;
            if (!IsMissing(now[k])) {
                EXPECT_EQ(now[k], was[k]) << v << " " << k;
            }
        }
        EXPECT_EQ(lost, wantLost[static_cast<std::size_t>(v - 1)]) << v;
    }
    EXPECT_EQ(Texts(back, 6, 1)[0], "-9999");
}

// A long list of variables is cut to its first names and a count, so that the question of a
// wide data set fits on the screen; lists up to the cut name every variable.
TEST(Tb3LossQuestionText, LongListsNameTheFirstAndCountTheRest) {
    auto names = [](int n, const char* stem) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
        return out;
    };
    struct Case {
        int n;
        std::string labels;
    };
    const Case cases[] = {
        {1, "L1"},
        {10, "L1, L2, L3, L4, L5, L6, L7, L8, L9, L10"},
        {11, "L1, L2, L3, L4, L5, L6, L7, L8, L9, L10 and 1 more"},
        {400, "L1, L2, L3, L4, L5, L6, L7, L8, L9, L10 and 390 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Tb3Losses l;
        l.labelsLost = names(c.n, "L");
        l.recodesLost = names(c.n, "L");
        for (const std::string& n : names(c.n, "L")) l.readAsMissing.emplace_back(n, 2);
        const std::string q = Tb3LossQuestion(l);
        EXPECT_NE(q.find("\r\nCategory labels are lost for: " + c.labels + "\r\n"),
                  std::string::npos)
            << q;
        EXPECT_NE(q.find("the values are kept as plain values) for: " + c.labels + "\r\n"),
                  std::string::npos)
            << q;
        // Counted names are cut alike.
        const std::size_t at = q.find("-9999) for: ");
        ASSERT_NE(at, std::string::npos);
        const std::string line = q.substr(at, q.find("\r\n", at) - at);
        EXPECT_EQ(line.find("L11 ("), std::string::npos) << line;
        EXPECT_LT(line.size(), 200u) << line;
        EXPECT_NE(line.find(c.n > 10 ? " more" : "L" + std::to_string(c.n) + " (2 values)"),
                  std::string::npos)
            << line;
    }
}

}  // namespace
}  // namespace tb::test
