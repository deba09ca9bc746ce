// The sample data sets the build writes: read back through the store's readers, every value,
// name, description and label equals the CSV it came from; and the tool that writes them
// refuses input it cannot store faithfully.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>

#include "SampleData.h"
#include "SampleWriter.h"
#include "support/TestSupport.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "platform/Text.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;
using sample::SampleData;
using sample::SampleVar;

// What one built data set must contain. The file and csv fields are name stems: the first for the
// .tb4 file and the test name, the second for the .csv and .dict.csv sources. An empty caseNames
// means no variable names the cases.
struct SampleCase {
    std::string file, csv, description, caseNames;
    int cases, vars;
    std::uint32_t taskMask;  // the new-file mask 0x3FDDE plus Mapping (0x20) or Vova-Zozorazo (0x1)
};

// The masks follow from the base mask: 0x3FDDE with 0x20 gives 0x3FDFE, with 0x1 it gives 0x3FDDF.
// The counts are written out rather than taken from the CSV, so a truncated source is noticed too.
const std::vector<SampleCase> kSamples = {
    {"STATES", "states", "The 50 U.S. states: people, income, crime and geography in the 1970s",
     "NAME", 50, 18, 0x3FDFE},
    {"TITANIC", "titanic", "The 2,201 people aboard the Titanic by class, sex, age and survival",
     "", 2201, 4, 0x3FDDF},
};

// Runs its tests once per sample, with the CSV as the expected side and the built file as the
// actual one.
class SampleFileTest : public ::testing::TestWithParam<SampleCase> {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on loaded
    // data, an open file, a read header and a filled name cache.
    void SetUp() override {
        const SampleCase& s = GetParam();
        const fs::path dir = SourceDir() / "resources" / "samples";
        std::string error;
        ASSERT_TRUE(sample::LoadSampleData(dir / (s.csv + ".csv"), dir / (s.csv + ".dict.csv"),
                                           data, &error))
            << error;
        const fs::path path = fs::path(TABULOR_BINARY_DIR) / "resources/samples" / (s.file + ".tb4");
        // Opened for reading, so the tests cannot alter the built sample.
        ASSERT_TRUE(f.file.Open(path, BinFile::Mode::Read)) << path;
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
    }

    // n counts from 1 like the store's variable numbers, while the CSV cells are indexed from 0.
    // The whole column is read in one call and then compared case by case.
    void ExpectNumbers(const VarInfo& info, const SampleVar& v, int n) {
        std::vector<float> got(static_cast<std::size_t>(data.NumCases()));
        ASSERT_EQ(GetCaseFloats(f, info, 1, data.NumCases(), got), 1);
        ExpectStorage(info, v.name);
        // For a number the width field holds its decimals; for a text it holds the characters.
        EXPECT_EQ(info.width, v.decimals);
        for (int c = 0; c < data.NumCases(); ++c) {
            float want = 0;
            ASSERT_TRUE(sample::ParseSampleNumber(data.cells[c][n - 1], want));
            // Comparing bits rather than values keeps the check exact: a missing value must have
            // the very same pattern, and 0 and -0 differ.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[c]), std::bit_cast<std::uint32_t>(want))
                << "case " << c + 1 << ": " << got[c] << " vs " << data.cells[c][n - 1];
        }
        std::vector<std::string> labels;
        std::vector<float> values;
        GetCategoryLabelList(f, info, labels, values);
        std::vector<std::pair<float, std::string>> stored;
        for (std::size_t k = 0; k < labels.size(); ++k) stored.emplace_back(values[k], labels[k]);
        // Compares order, values and texts at once; a variable without labels must give an empty
        // list.
        EXPECT_EQ(stored, v.labels);
    }

    void ExpectTexts(const VarInfo& info, const SampleVar& v, int n) {
        EXPECT_EQ(info.kind, static_cast<int>(StorageKind::FixedText));
        // Fatal because the buffer and the step between texts are computed from this width; with
        // another one the reads below would land in the wrong place.
        ASSERT_EQ(info.width, v.width);
        std::vector<char> got(static_cast<std::size_t>(data.NumCases()) * (v.width + 1));
        ASSERT_EQ(GetAlphaCase(f, info, 1, data.NumCases(), got, true), 1);
        for (int c = 0; c < data.NumCases(); ++c)
            EXPECT_EQ(std::string(&got[static_cast<std::size_t>(c) * (v.width + 1)]),
                      data.cells[c][n - 1]);
    }

    // The categorical variables (labelled whole numbers) are codes with their dictionary's
    // range fixed; every other number is a float with an open range.
    void ExpectStorage(const VarInfo& info, const std::string& name) {
        // Expected range of a coded variable, looked up by name. The number of categories follows
        // from it, both ends included: SURVIVED from 0 to 1 has 2, DIVISION from 1 to 9 has 9.
        struct Coded {
            const char* name;
            float minimum, maximum;
        };
        static const Coded kCoded[] = {{"CLASS", 1, 4},  {"SEX", 1, 2},    {"AGE", 1, 2},
                                       {"SURVIVED", 0, 1}, {"REGION", 1, 4}, {"DIVISION", 1, 9}};
        for (const Coded& c : kCoded) {
            if (name != c.name) continue;
            EXPECT_EQ(info.kind, static_cast<int>(StorageKind::Code4));
            EXPECT_EQ(info.minimum, c.minimum);
            EXPECT_EQ(info.maximum, c.maximum);
            EXPECT_EQ(info.rangeCheck, 1);
            EXPECT_EQ(info.numCategories, static_cast<int>(c.maximum - c.minimum) + 1);
            return;
        }
        // Reached by names outside the table. Here -1 stands for the open range, where the coded
        // variables have 1.
        EXPECT_EQ(info.kind, static_cast<int>(StorageKind::Float32));
        EXPECT_EQ(info.rangeCheck, -1);
    }

    SampleData data;
    DataSetFile f;
};

TEST_P(SampleFileTest, HeaderDescribesTheDataSet) {
    const SampleCase& s = GetParam();
    // Checked before the header, so a changed CSV is told apart from a badly written file.
    ASSERT_EQ(data.NumCases(), s.cases);  // the CSV itself, counted by hand
    ASSERT_EQ(static_cast<int>(data.vars.size()), s.vars);
    EXPECT_EQ(f.header.NumCases(), s.cases);
    // The file may reserve room for more cases than it holds, but not for fewer.
    EXPECT_GE(f.header.CaseCapacity(), s.cases);
    EXPECT_EQ(f.header.NumVars(), s.vars);
    EXPECT_EQ(TrimRight(f.header.Description()), s.description);
    // The header stores the number of the naming variable, counted from 1, with 0 for none.
    EXPECT_EQ(f.header.CaseNameVar(), s.caseNames.empty() ? 0 : data.VarNumber(s.caseNames));
    EXPECT_EQ(f.header.AllowedTasks(), s.taskMask);
    EXPECT_EQ(f.header.Version(), 4);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
}

TEST_P(SampleFileTest, EveryVariableReadsBackAsInTheCsv) {
    for (int n = 1; n <= static_cast<int>(data.vars.size()); ++n) {
        const SampleVar& v = data.vars[n - 1];
        SCOPED_TRACE(v.name);
        std::string name, description;
        EXPECT_EQ(GetVarName(f, n, name), 0);
        EXPECT_EQ(name, v.name);
        // Looks the name up in the other direction: from the name back to the number, through the
        // cache filled in SetUp.
        EXPECT_EQ(FindVarInNameCache(f, v.name, false), n);
        VarInfo info;
        // The name and description readers answer 0 on success, whereas the case readers in the
        // two helpers answer 1.
        ASSERT_EQ(GetVarInfo(f, info, n), 0);
        EXPECT_EQ(GetVarDescription(f, info, description, kDescriptionReadMax), 0);
        EXPECT_EQ(description, v.description);
        if (v.IsText()) ExpectTexts(info, v, n);
        else ExpectNumbers(info, v, n);
    }
}

// The file stem becomes the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Samples, SampleFileTest, ::testing::ValuesIn(kSamples),
                         [](const auto& p) { return p.param.file; });

// A few values checked by hand against the CSV, so a fault shared by the tool and the test's
// reading of the CSV still shows.
TEST(SampleFileValues, HandPickedValues) {
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4",
                            BinFile::Mode::Read));
    ASSERT_EQ(f.ReadHeader(), 0);
    VarInfo name, income, lon, region;
    // The numbers are column positions counted from 1, so reordering the STATES columns means
    // changing them here.
    ASSERT_EQ(GetVarInfo(f, name, 1), 0);
    ASSERT_EQ(GetVarInfo(f, region, 3), 0);
    ASSERT_EQ(GetVarInfo(f, income, 6), 0);
    ASSERT_EQ(GetVarInfo(f, lon, 17), 0);
    std::string text;
    ASSERT_EQ(GetCaseText(f, name, 50, text), 1);
    EXPECT_EQ(TrimRight(text), "Wyoming");
    double v = 0;
    ASSERT_EQ(GetCaseValue(f, income, 1, v), 1);
    EXPECT_EQ(v, 3624.0);  // Alabama
    ASSERT_EQ(GetCaseValue(f, lon, 2, v), 1);
    // The value is stored as a float and handed out as a double, so the expected number takes the
    // same route.
    EXPECT_EQ(v, static_cast<double>(-127.25f));  // Alaska
    std::vector<std::string> labels;
    std::vector<float> values;
    // The list function answers the number of labels, here the four regions; index 2 is the third
    // of them.
    ASSERT_EQ(GetCategoryLabelList(f, region, labels, values), 4);
    EXPECT_EQ(labels[2], "N Central");
    EXPECT_EQ(values[2], 3.0f);
}

// Input the store cannot keep as given is refused, and no file is written.
TEST(SampleTool, RefusesWhatItCannotStore) {
    ScratchDir dir;
    // One faulty pair of files: what names the fault for the trace, dict and csv are the full
    // contents. Apart from the fault each pair is as small as possible, so a refusal points to it.
    struct Bad {
        std::string what, dict, csv;
    };
    const std::string dictHead = "name,type,decimals,description,labels\n";
    const std::vector<Bad> cases = {
        {"label over 10 characters", dictHead + "A,numeric,0,,1=Elevenchars\n", "A\n1\n"},
        {"text wider than its width", dictHead + "A,alpha3,,,\n", "A\nabcd\n"},
        {"cell that is no number", dictHead + "A,numeric,0,,\n", "A\n1x\n"},
        {"missing column", dictHead + "A,numeric,0,,\nB,numeric,0,,\n", "A\n1\n"},
        {"short row", dictHead + "A,numeric,0,,\n", "A,B\n1\n"},
        {"unknown type", dictHead + "A,date,0,,\n", "A\n1\n"},
        {"name over 10 characters", dictHead + "ELEVENCHARS,numeric,0,,\n", "ELEVENCHARS\n1\n"},
        {"open quote", dictHead + "A,numeric,0,\"x,\n", "A\n1\n"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the loader opens the file.
        std::ofstream(dir / "d.dict.csv", std::ios::trunc) << b.dict;
        std::ofstream(dir / "d.csv", std::ios::trunc) << b.csv;
        SampleData data;
        std::string error;
        // A refusal must also say why, hence the check for a non-empty error text.
        EXPECT_FALSE(sample::LoadSampleData(dir / "d.csv", dir / "d.dict.csv", data, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SampleTool, QuotedFieldsAndMissingValues) {
    std::vector<std::vector<std::string>> rows;
    // Covers a comma and doubled quotes inside a quoted field, an empty last field after a
    // trailing comma, both line endings, and a blank line that yields no row. A quoted empty field
    // still counts as a field.
    ASSERT_TRUE(sample::ParseCsv("a,\"b,\"\"c\"\"\",\r\n\n\"\",x\n", rows, nullptr));
    const std::vector<std::vector<std::string>> want = {{"a", "b,\"c\"", ""}, {"", "x"}};
    EXPECT_EQ(rows, want);
    float v = 0;
    // NA and an empty cell both parse successfully and give the missing value; they are not errors
    // like 1x.
    ASSERT_TRUE(sample::ParseSampleNumber("NA", v));
    EXPECT_TRUE(IsMissing(v));
    ASSERT_TRUE(sample::ParseSampleNumber("", v));
    EXPECT_TRUE(IsMissing(v));
}

TEST(SampleTool, BadCaseNameVariableLeavesTargetAlone) {
    ScratchDir dir;
    std::ofstream(dir / "d.dict.csv") << "name,type,decimals,description,labels\n"
                                         "A,numeric,0,,\nT,alpha4,,,\n";
    std::ofstream(dir / "d.csv") << "A,T\n1,ab\nNA,\n";
    SampleData data;
    std::string error;
    ASSERT_TRUE(sample::LoadSampleData(dir / "d.csv", dir / "d.dict.csv", data, &error)) << error;
    std::ofstream(dir / "out.tb4") << "old";
    // A is numeric and cannot name the cases. The write must be refused before the existing file
    // is touched, so its old content is read back.
    EXPECT_FALSE(sample::WriteSampleDataSet(data, {"", "A", {}, {}, {}}, dir / "out.tb4", &error));
    std::ifstream in(dir / "out.tb4");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
    // With a text variable it is written, missing values and empty texts included.
    ASSERT_TRUE(sample::WriteSampleDataSet(data, {"Tiny", "T", {}, {}, {}}, dir / "out.tb4", &error)) << error;
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(dir / "out.tb4", BinFile::Mode::Read));
    ASSERT_EQ(f.ReadHeader(), 0);
    // T is the second column, hence 2.
    EXPECT_EQ(f.header.CaseNameVar(), 2);
    VarInfo a;
    ASSERT_EQ(GetVarInfo(f, a, 1), 0);
    double v = 0;
    // Case 2 of A was NA in the CSV. v starts at 0, which is not missing, so the check cannot pass
    // on the initial value.
    GetCaseValue(f, a, 2, v);
    EXPECT_TRUE(IsMissing(v));
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
}

// A file written with a map offers Mapping, one without does not; the map name goes along.
TEST(SampleTool, MapSetsTheMappingBit) {
    ScratchDir dir;
    std::ofstream(dir / "d.dict.csv") << "name,type,decimals,description,labels\n"
                                         "A,numeric,0,,\nT,alpha4,,,\n";
    std::ofstream(dir / "d.csv") << "A,T\n1,ab\n2,cd\n";
    SampleData data;
    std::string error;
    ASSERT_TRUE(sample::LoadSampleData(dir / "d.csv", dir / "d.dict.csv", data, &error)) << error;
    // The map name handed to the writer, with the task mask and the attached flag the header must
    // then show.
    struct Case {
        std::string map;
        std::uint32_t mask;
        int attached;
    };
    // The masks differ in bit 0x20 alone. Both rounds write the same path, so the second also
    // replaces an existing file.
    for (const Case& c : std::vector<Case>{{"", 0x3FDDE, 0}, {"TINY", 0x3FDFE, 1}}) {
        SCOPED_TRACE(c.map);
        ASSERT_TRUE(sample::WriteSampleDataSet(data, {"Tiny", "T", {}, c.map, {}}, dir / "m.tb4",
                                               &error))
            << error;
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(dir / "m.tb4", BinFile::Mode::Read));
        ASSERT_EQ(f.ReadHeader(), 0);
        EXPECT_EQ(f.header.AllowedTasks(), c.mask);
        EXPECT_EQ(f.header.MapAttached(), c.attached);
    }
}

}  // namespace
}  // namespace tb::test
