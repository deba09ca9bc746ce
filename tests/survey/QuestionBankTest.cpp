// Question banks on files: creating (header fields from question_bank_reference.py, output in
// question_bank_reference.txt), finding and opening whatever the case, the list of banks, a
// full bank, and graphic names that must stay inside their folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "DataSetMaker.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "platform/TypedText.h"
#include "support/TestSupport.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankPicks.h"
#include "survey/QuestionBankTake.h"
#include "survey/SurveyGraphic.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string,
// just as an empty file does.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Missing parent folders are made and old contents replaced. The stream is a temporary, so the
// file is flushed and closed before the function returns.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every file under a folder, relative, with its contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    // By default the iterator does not enter linked folders, so a link back to a parent folder
    // cannot make it run in circles.
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // The link test has to come first: is_regular_file follows links and would report the
        // target's contents as if they stood here.
        out[rel] = e.is_symlink() ? "link" : e.is_regular_file() ? Bytes(e.path()) : "dir";
    }
    return out;
}

class QuestionBankTest : public ::testing::Test {
protected:
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    // Two levels deep and not created here, so the first Create has to make both folders itself.
    fs::path folder = dir / "user" / "QBank";
};

TEST_F(QuestionBankTest, CreatedBankHasTheReferenceHeaderAndReopensWhateverTheCase) {
    QuestionBank bank(folder);
    // A hundred digits, of which the bank keeps the first 80.
    const std::string description = std::string("0123456789") + "0123456789" + "0123456789" +
                                    "0123456789" + "0123456789" + "0123456789" + "0123456789" +
                                    "0123456789" + "0123456789" + "0123456789";
    ASSERT_EQ(description.size(), 100u);
    ASSERT_EQ(bank.Create("Polls", description), 1) << rep.Last();
    EXPECT_TRUE(rep.Empty());
    EXPECT_TRUE(bank.IsOpen());
    EXPECT_EQ(bank.NumQuestions(), 0);

    // Created in lower case; nothing else left in the folder.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_THAT(names, ::testing::ElementsAre("polls.qb"));

    const std::string file = Bytes(folder / "polls.qb");
    // Each line of the reference gives an offset, a width in bytes and the value expected there.
    std::ifstream ref(SourceDir() / "tests/survey/question_bank_reference.txt");
    std::string line;
    int fields = 0;
    while (std::getline(ref, line)) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        int off = 0, width = 0;
        std::string value;
        in >> off >> width >> value;
        // Checked before any byte is read, so a file that is too short fails here and is not
        // indexed past its end.
        ASSERT_LE(static_cast<std::size_t>(off + width), file.size());
        // The field of 80 bytes is the description. It is compared as hex, which also covers bytes
        // that don't print.
        if (width == 80) {
            std::string hex;
            for (int i = 0; i < width; ++i) {
                char b[3];
                std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(file[off + i]));
                hex += b;
            }
            EXPECT_EQ(hex, value);
        } else {
            std::int32_t v = 0;
            // Numbers are stored low byte first, so reading goes from the last byte back. Bytes 2C
            // 01 give 1, then 1 * 256 + 44 = 300.
            for (int i = width - 1; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(file[off + i]);
            // A two-byte value needs its sign restored: FF FF has been read as 65535 and must
            // become -1.
            if (width == 2) v = static_cast<std::int16_t>(v);
            EXPECT_EQ(v, std::stoi(value));
        }
        ++fields;
    }
    // Without this count a missing or shortened reference file would let the loop pass with
    // nothing compared.
    EXPECT_EQ(fields, 6);

    // The bank is a sound data set, and opens under any case of its name.
    EXPECT_THAT(CheckInvariants(bank.File()), ::testing::IsEmpty());
    // Closed before the second object opens the file, so what follows is read from disk and not
    // from this object's memory.
    bank.Close();
    QuestionBank again(folder);
    ASSERT_EQ(again.Open("POLLS"), 1) << rep.Last();
    EXPECT_EQ(again.File().header.Description(), description.substr(0, 80));
    EXPECT_TRUE(again.EnhancedLabels());
    EXPECT_EQ(ReadBankDescription(folder / "polls.qb"), description.substr(0, 80));
}

TEST_F(QuestionBankTest, ATakenNameInAnyCaseIsRefusedAndTheBankKept) {
    QuestionBank bank(folder);
    ASSERT_EQ(bank.Create("poll", "first"), 1);
    bank.Close();
    const std::string before = Bytes(folder / "poll.qb");
    for (const char* name : {"poll", "POLL", "Poll"}) {
        SCOPED_TRACE(name);
        rep.Clear();
        EXPECT_EQ(bank.Create(name, "second"), 0);
        EXPECT_EQ(rep.Last(), kBankExistsMessage);
        // A refused Create must not leave an open bank that later calls would write to.
        EXPECT_FALSE(bank.IsOpen());
    }
    EXPECT_EQ(Bytes(folder / "poll.qb"), before);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "poll.qb");
    // On a file system that tells case apart, Poll.qb could stand beside poll.qb. The count rules
    // that out, which the unchanged bytes alone would not.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(QuestionBankTest, NamesThatAreNotPlainAreRefusedAndNothingIsWritten) {
    fs::create_directories(folder);
    // One level above the bank folder, where "../outside" would lead. The refusal must come from
    // the name, as there really is a file to find.
    Write(dir / "user" / "outside.qb", "x");
    // The snapshot covers the whole scratch folder, so a file written beside or above the bank
    // folder would show as well.
    const auto before = Tree(dir.Path());
    QuestionBank bank(folder);
    // "ninechars" fails on its length alone, as eight characters are the limit. Both kinds of
    // slash are refused, and so is a dot inside the name.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", kBankNeedsNameMessage},         {"../outside", kBankNameRuleMessage},
        {"a/b", kBankNameRuleMessage},       {"..", kBankNameRuleMessage},
        {"/tmp/x", kBankNameRuleMessage},    {"a\\b", kBankNameRuleMessage},
        {"ninechars", kBankNameRuleMessage}, {"a.b", kBankNameRuleMessage},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        rep.Clear();
        EXPECT_EQ(bank.Create(name, "d"), 0);
        EXPECT_EQ(rep.Last(), message);
        rep.Clear();
        // Create says what is wrong with the name; Open gives the same general message for each of
        // them.
        EXPECT_EQ(bank.Open(name), 0);
        EXPECT_EQ(rep.Last(), kBankNotAvailableMessage);
        EXPECT_FALSE(bank.IsOpen());
    }
    EXPECT_EQ(Tree(dir.Path()), before);
    EXPECT_TRUE(IsPlainBankName("abc_1-2"));
    EXPECT_TRUE(IsPlainBankName("12345678"));
}

TEST_F(QuestionBankTest, ListShowsBankFilesInCapitalsAndDescriptionsOrAProblem) {
    EXPECT_THAT(ListBanks(folder), ::testing::IsEmpty());  // no folder yet
    QuestionBank bank(folder);
    // Made in reverse order, so the sorted list below cannot be the order of creation by chance.
    ASSERT_EQ(bank.Create("beta", "Second bank"), 1);
    ASSERT_EQ(bank.Create("alpha", "First bank"), 1);
    bank.Close();
    Write(folder / "BROKEN.QB", "not a data set");
    Write(folder / "notes.txt", "x");
    // Eleven characters before the ending: no name that could be opened, so it is left out of the
    // list. The linked folder below is left out although its name would fit.
    Write(folder / "toolongname.qb", "x");
    fs::create_directory_symlink(dir.Path(), folder / "link.qb");

    std::vector<std::string> names;
    for (const BankEntry& e : ListBanks(folder)) names.push_back(e.name);
    EXPECT_THAT(names, ::testing::ElementsAre("ALPHA", "BETA", "BROKEN"));
    EXPECT_EQ(ReadBankDescription(folder / "alpha.qb"), "First bank");
    EXPECT_EQ(ReadBankDescription(folder / "BROKEN.QB"), std::nullopt);
    // The path comes back with the case it has on disk, not the case asked for.
    EXPECT_EQ(FindBank(folder, "Broken"), folder / "BROKEN.QB");

    // A file that is not a bank is not opened, and leaves no bank open.
    ASSERT_EQ(bank.Open("alpha"), 1);
    EXPECT_EQ(bank.Open("broken"), 0);
    EXPECT_EQ(rep.Last(), kBankNotAvailableMessage);
    EXPECT_FALSE(bank.IsOpen());
    EXPECT_EQ(bank.Open("gone"), 0);
}

TEST_F(QuestionBankTest, ACutBankIsRefused) {
    QuestionBank bank(folder);
    ASSERT_EQ(bank.Create("cut", ""), 1);
    bank.Close();
    const std::string whole = Bytes(folder / "cut.qb");
    // Enough is left for the file to look like a bank at first, but its last 40 bytes are gone.
    Write(folder / "cut.qb", whole.substr(0, whole.size() - 40));
    EXPECT_EQ(bank.Open("cut"), 0);
    // The general message comes first, then a blank line and the particular damage. The bank is
    // named in capitals although Open was given lower case.
    EXPECT_THAT(rep.Last(), ::testing::StartsWith(std::string(kBankNotAvailableMessage) +
                                                  "\r\n\r\nThe question bank CUT is damaged: "));
}

// A question whose text width no bank could hold, of no character, or one its low 16 bits (the
// ones values are read with) do not carry, names the bank as damaged and leaves no bank open;
// one character and the widest width those bits carry open.
TEST_F(QuestionBankTest, AQuestionOfAnImpossibleWidthNamesTheBankDamaged) {
    struct Case {
        const char* name;
        std::int32_t width;
        const char* damage;  // null: the bank opens
    };
    // The check has to use all 32 bits. 65537 is 65536 + 1, so its low 16 bits read as a harmless
    // 1, and 32768 read as a signed 16-bit number is -32768.
    const Case cases[] = {
        {"eight characters", 8, nullptr},
        {"one character", 1, nullptr},
        {"2^15 - 1, the widest", 32767, nullptr},
        {"no character", 0, "variable 1 has width 0 in a file of "},
        {"2^31 - 1", 2147483647, "variable 1 has width 2147483647 in a file of "},
        {"2^16 + 1, read as 1", 65537, "variable 1 has width 65537 in a file of "},
        {"2^16, read as 0", 65536, "variable 1 has width 65536 in a file of "},
        {"2^15, read as negative", 32768, "variable 1 has width 32768 in a file of "},
        {"negative", -1, "variable 1 has width -1 in a file of "},
    };
    QuestionBank bank(folder);
    ASSERT_EQ(bank.Create("wide", ""), 1);
    VarRecord record{};
    record.number = 1;
    record.kind = static_cast<std::int32_t>(StorageKind::FixedText);
    // The question's block holds the widest: each width tried reads within it.
    record.width = 32767;
    ASSERT_EQ(PutVariable(bank.File(), record, "NAME", "", 0, {}, {}, {}), 1);
    // The number of questions lives in the header, so the header is written after the question and
    // before the bank is closed.
    ASSERT_EQ(bank.File().WriteHeader(), 0);
    bank.Close();
    const fs::path file = folder / "wide.qb";
    const std::vector<std::uint8_t> sound = ReadBytes(file);
    // The number at offset 220 leads to the question's record, and its width stands 8 bytes
    // further on. Finding the 32767 written above confirms the place before anything is patched.
    const std::int64_t widthAt = I32At(sound, 220) + 8;
    ASSERT_EQ(I32At(sound, widthAt), 32767);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the sound file, so only one width is wrong at a time.
        WriteBytes(file, sound);
        PatchI32(file, widthAt, c.width);
        // Kept to show at the end of the round that a refused bank is left byte for byte as it
        // was.
        const std::vector<std::uint8_t> patched = ReadBytes(file);
        rep.Clear();
        if (!c.damage) {
            EXPECT_EQ(bank.Open("wide"), 1) << rep.Last();
            EXPECT_TRUE(rep.Empty());
            bank.Close();
            continue;
        }
        EXPECT_EQ(bank.Open("wide"), 0);
        EXPECT_FALSE(bank.IsOpen());
        EXPECT_THAT(rep.Last(), ::testing::StartsWith(
                                    std::string(kBankNotAvailableMessage) +
                                    "\r\n\r\nThe question bank WIDE is damaged: " + c.damage));
        EXPECT_EQ(ReadBytes(file), patched);
    }
}

TEST_F(QuestionBankTest, AFullBankSaysWhy) {
    QuestionBank bank(folder);
    EXPECT_EQ(bank.HasRoom(), 0);  // no bank open
    EXPECT_EQ(rep.Last(), kBankNotAvailableMessage);
    ASSERT_EQ(bank.Create("full", ""), 1);
    rep.Clear();
    EXPECT_EQ(bank.HasRoom(), 1);
    EXPECT_TRUE(rep.Empty());
    // Only the count in memory is set, which reaches the limit without writing thousands of
    // questions. 32766 leaves room for exactly one more; 32767 leaves none.
    bank.File().header.SetNumVars(32766);
    EXPECT_EQ(bank.HasRoom(), 1);
    bank.File().header.SetNumVars(32767);
    EXPECT_EQ(bank.HasRoom(), 0);
    EXPECT_THAT(rep.Last(), ::testing::HasSubstr("The question bank is full (32767 questions)"));
}

TEST_F(QuestionBankTest, ABankGrowsPastItsFirstCapacity) {
    QuestionBank bank(folder);
    ASSERT_EQ(bank.Create("grow", ""), 1);
    // Read straight after creation. The loop goes five questions beyond it, so the question
    // numbered first + 1 is the one for which the table has to grow.
    const int first = bank.File().header.VarCapacity();
    for (int n = 1; n <= first + 5; ++n) {
        SCOPED_TRACE(n);
        // Asked before each question, the one past the first capacity included: reaching that
        // capacity must not count as a full bank.
        ASSERT_EQ(bank.HasRoom(), 1) << rep.Last();
        VarRecord record{};
        record.number = n;
        record.kind = static_cast<std::int32_t>(StorageKind::Float32);
        record.minimum = 1;
        record.maximum = 4;
        const std::string name = "Q" + std::to_string(n);
        ASSERT_EQ(PutVariable(bank.File(), record, name, "", 0, {}, {}, {}), 1);
        ASSERT_EQ(bank.File().WriteHeader(), 0);
    }
    bank.Close();
    // Reopening reads the grown tables from disk, which shows that the growth was stored and not
    // just held in memory.
    ASSERT_EQ(bank.Open("grow"), 1) << rep.Last();
    EXPECT_EQ(bank.NumQuestions(), first + 5);
    EXPECT_THAT(CheckInvariants(bank.File()), ::testing::IsEmpty());
}

TEST_F(QuestionBankTest, DonorVersionIsWritten) {
    QuestionBank bank(folder);
    ASSERT_EQ(bank.Create("ver", ""), 1);
    ASSERT_EQ(bank.TakeDonorVersion(4), 0);
    bank.Close();
    // The version must survive closing and opening again; CarryCaseOneFromBank later depends on
    // it.
    ASSERT_EQ(bank.Open("VER"), 1);
    EXPECT_EQ(bank.File().header.Version(), 4);
}

// Opens a made data set in place.
void OpenIn(DataSetFile& f, const fs::path& path) {
    // The order matters: the object is initialised, the file opened, and only then can the header
    // be read from it. A failed step ends this helper alone, not the calling test.
    f.Init();
    ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
}

TEST(CaseOneValueTest, TheValueOfLogicalCaseOneTravelsAsNumberOrText) {
    ScratchDir dir;
    DataSetShape shape;
    shape.vars = {{"AGE"}, {"CITY", StorageKind::FixedText, 6}, {"WHEN", StorageKind::Float32}};
    MakeDataSet(dir / "from.tb4", shape);
    // Set after the source was made, so only the target gets exactly three cases; its third is
    // read below to show that it was left alone.
    shape.cases = 3;
    MakeDataSet(dir / "to.tb4", shape);
    // Cases 1 and 2 of the source trade slots: its case 1 lives in slot 2.
    {
        const auto bytes = ReadBytes(dir / "from.tb4");
        // One table leads from a case to its slot and the other back again.
        const std::int64_t order = TablePos(bytes, -1), inverse = TablePos(bytes, 0);
        for (std::int64_t at : {order, inverse}) {
            // Both tables get the same pair, 2 then 1, because a swap is its own inverse. Changing
            // just one would leave them in conflict, which the invariant check below would report.
            PatchF32(dir / "from.tb4", at, 2.0f);
            PatchF32(dir / "from.tb4", at + 4, 1.0f);
        }
    }
    DataSetFile from, to;
    OpenIn(from, dir / "from.tb4");
    OpenIn(to, dir / "to.tb4");
    ASSERT_THAT(CheckInvariants(from), ::testing::IsEmpty());

    EXPECT_EQ(CopyCaseOneValue(from, 1, to, 1), 1);
    // Had the copy taken slot 1 without looking at the order table, the value would be ValueOf(1,
    // 1).
    EXPECT_EQ(ReadFloat(to, 1, 1), ValueOf(1, 2));  // 102: slot 2 of the source
    EXPECT_EQ(ReadFloat(to, 1, 3), ValueOf(1, 3));  // the target's other slots untouched
    EXPECT_EQ(CopyCaseOneValue(from, 2, to, 2), 1);
    std::string text;
    VarInfo info;
    ASSERT_EQ(GetVarInfo(to, info, 2), 0);
    ASSERT_EQ(GetCaseText(to, info, 1, text), 1);
    EXPECT_EQ(text, "CCCCCC");
    // A number never goes into a text, nor a text into a number; a variable out of range fails.
    EXPECT_EQ(CopyCaseOneValue(from, 1, to, 2), 0);
    EXPECT_EQ(CopyCaseOneValue(from, 2, to, 3), 0);
    // The refused text must leave the number in the target as it was.
    EXPECT_EQ(ReadFloat(to, 3, 1), ValueOf(3, 1));
    EXPECT_EQ(CopyCaseOneValue(from, 9, to, 1), -1);
    EXPECT_THAT(CheckInvariants(to), ::testing::IsEmpty());
}

TEST(LongLabelsTest, NonEmptyLongLabelsTravelWithTheirValues) {
    ScratchDir dir;
    DataSetShape shape;
    shape.vars = {{"REGION"}, {"PLAIN"}};
    MakeDataSet(dir / "from.tb4", shape);
    MakeDataSet(dir / "to.tb4", shape);
    DataSetFile from, to;
    OpenIn(from, dir / "from.tb4");
    OpenIn(to, dir / "to.tb4");
    VarInfo info;
    VarRecord record;
    ASSERT_EQ(GetVarRecord(from, info, record, 1), 0);
    const std::string longText(300, 'n');
    const std::vector<float> values = {1, 2, 3, 4};
    // The label of value 2 is empty, so it is the one expected to be missing after the copy.
    const std::vector<std::string> texts = {"Northeast, " + longText, "", "South", "West"};
    ASSERT_EQ(PutLongCategoryLabels(from, record, false, values, texts), 1);

    VarRecord target;
    ASSERT_EQ(GetVarRecord(to, info, target, 2), 0);
    // Variable 1 goes to variable 2, so the labels must be stored under the target's number and
    // not the source's.
    EXPECT_EQ(CopyLongLabels(from, 1, to, target, false), 1);
    std::vector<std::string> gotTexts;
    std::vector<float> gotValues;
    ASSERT_EQ(GetVarInfo(to, info, 2), 0);
    EXPECT_EQ(GetLongCategoryLabels(to, info, gotTexts, gotValues), 3);
    EXPECT_THAT(gotTexts, ::testing::ElementsAre("Northeast, " + longText, "South", "West"));
    // The values close up together with the texts: with 2 dropped, South keeps its 3 and West its
    // 4.
    EXPECT_THAT(gotValues, ::testing::ElementsAre(1.0f, 3.0f, 4.0f));
    EXPECT_THAT(CheckInvariants(to), ::testing::IsEmpty());

    // A variable without long labels carries nothing and writes nothing.
    to.file.Sync();
    const std::string before = Bytes(dir / "to.tb4");
    ASSERT_EQ(GetVarRecord(to, info, target, 1), 0);
    EXPECT_EQ(CopyLongLabels(from, 2, to, target, false), 0);
    EXPECT_EQ(Bytes(dir / "to.tb4"), before);
}

TEST(GraphicReferenceTest, SplitsTheReferenceAndJoinsItBack) {
    // The number in braces is the length of the graphic's name: 7 for pic.bmp, 11 for art\pic.bmp.
    // A length past the end takes all that is left as the name, and one that is not a number makes
    // the whole string plain text.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"\\{7}pic.bmpHow old?", "pic.bmp", "How old?"},
        {"\\{11}art\\pic.bmpText", "art\\pic.bmp", "Text"},
        {"Plain text", "", "Plain text"},
        {"\\{99}short", "short", ""},
        {"\\{x}abc", "", "\\{x}abc"},
        {"", "", ""},
    };
    for (const auto& [stored, graphic, text] : cases) {
        SCOPED_TRACE(stored);
        const GraphicReference r = SplitGraphicReference(stored);
        EXPECT_EQ(r.graphic, graphic);
        EXPECT_EQ(r.text, text);
    }
    EXPECT_EQ(JoinGraphicReference("pic.bmp", "How old?"), "\\{7}pic.bmpHow old?");
    EXPECT_EQ(JoinGraphicReference("art\\pic.bmp", "Text"), "\\{11}art\\pic.bmpText");
    // With no graphic there is no prefix at all, so plain text goes through splitting and joining
    // unchanged.
    EXPECT_EQ(JoinGraphicReference("", "text"), "text");
}

// A survey-like file whose variable 1 carries a graphic, and a bank with one question appended
// from it, as the form appends it.
class QuestionAddedTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataSetShape shape;
        shape.vars = {{"AGE"}, {"CITY", StorageKind::FixedText, 6}};
        fs::create_directories(dir / "survey");
        MakeDataSet(dir / "survey" / "poll.tb4", shape);
        Write(dir / "survey" / "pic.bmp", "survey picture");
        OpenIn(open, dir / "survey" / "poll.tb4");
        // A question with both parts: the graphic's reference and, after its 7 characters, the
        // text a reader sees.
        SetDescription(open, 1, "\\{7}pic.bmpHow old are you?");
        ASSERT_EQ(bank.Create("poll", ""), 1);
    }
    static void SetDescription(DataSetFile& f, int n, const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // Descriptions are stored with a closing zero byte, which the string's own range does not
        // include.
        bytes.push_back(0);
        ASSERT_EQ(PutVarEntry(f, kDescriptionArea, n, bytes, true), 1);
    }
    int Append(const std::string& name) {
        VarRecord record{};
        // The next free number, worked out before PutVariable raises the count.
        record.number = bank.NumQuestions() + 1;
        record.kind = static_cast<std::int32_t>(StorageKind::Float32);
        EXPECT_EQ(PutVariable(bank.File(), record, name, "", 0, {}, {}, {}), 1);
        // EXPECT is used because the function returns a value, which ASSERT does not allow.
        EXPECT_EQ(bank.File().WriteHeader(), 0);
        return record.number;
    }
    // Reads the raw description, graphic reference included, so the tests can check the prefix
    // itself.
    std::string Stored(DataSetFile& f, int n) {
        std::string out;
        EXPECT_EQ(GetVarDescriptionRaw(f, n, out), 0);
        return out;
    }
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    DataSetFile open;
    // Stands after dir, from which its folder is made.
    QuestionBank bank{dir / "QBank"};
};

TEST_F(QuestionAddedTest, ASurveyQuestionTakesItsGraphicAndCaseOneValue) {
    // The bank already has a different picture of this name, which forces the question about a new
    // one.
    Write(dir / "QBank" / "pic.bmp", "older bank picture");
    const fs::path survey = dir / "survey";
    const int q = Append("AGE");
    std::vector<std::string> asked;
    const AskGraphicName ask = [&](const std::string& taken) -> std::optional<GraphicChoice> {
        asked.push_back(taken);
        // False means don't replace the bank's picture but use the name that follows.
        return GraphicChoice{false, "pic2.bmp"};
    };
    rep.Clear();
    // The folder is passed only for a survey file; the next test passes null for an ordinary one.
    ASSERT_EQ(FinishQuestionAdded(open, 1, &survey, bank, q, ask), 1);
    EXPECT_THAT(asked, ::testing::ElementsAre("pic.bmp"));
    EXPECT_EQ(Bytes(dir / "QBank" / "pic.bmp"), "older bank picture");
    EXPECT_EQ(Bytes(dir / "QBank" / "pic2.bmp"), "survey picture");
    // The reference is rebuilt for the new name, length included: pic2.bmp has 8 characters where
    // pic.bmp had 7.
    EXPECT_EQ(Stored(bank.File(), q), "\\{8}pic2.bmpHow old are you?");
    EXPECT_EQ(ReadFloat(bank.File(), q, 1), ValueOf(1, 1));
    EXPECT_THAT(rep.Texts(), ::testing::IsEmpty());  // said once the bank is replaced
    EXPECT_THAT(CheckInvariants(bank.File()), ::testing::IsEmpty());

    // Back into the survey file as its variable 2's place would be: the value travels unless
    // the bank's donor was of version 4.
    DataSetShape shape;
    shape.vars = {{"X"}};
    MakeDataSet(dir / "other.tb4", shape);
    DataSetFile other;
    OpenIn(other, dir / "other.tb4");
    EXPECT_EQ(CarryCaseOneFromBank(bank, q, other, 1), 1);
    EXPECT_EQ(ReadFloat(other, 1, 1), ValueOf(1, 1));
    // The copy above already left the expected value here, so it is overwritten with 5; an
    // unwanted second copy would then be noticed.
    WriteFloat(other, 1, 1, 5);
    ASSERT_EQ(bank.TakeDonorVersion(4), 0);
    EXPECT_EQ(CarryCaseOneFromBank(bank, q, other, 1), 0);
    EXPECT_EQ(ReadFloat(other, 1, 1), 5);
}

TEST_F(QuestionAddedTest, AnOrdinaryFileGivesTheTextAloneAndABadGraphicNameStaysOut) {
    const int q = Append("AGE");
    rep.Clear();
    // For an ordinary file the reference \{7}pic.bmp is cut off and the question's text kept. No
    // picture is looked for, and the asker may be empty.
    ASSERT_EQ(FinishQuestionAdded(open, 1, nullptr, bank, q, {}), 1);
    EXPECT_EQ(Stored(bank.File(), q), "How old are you?");
    EXPECT_FALSE(fs::exists(dir / "QBank" / "pic.bmp"));
    EXPECT_NE(ReadFloat(bank.File(), q, 1), ValueOf(1, 1));  // no value carried

    // A survey description whose graphic name climbs out of the folder.
    Write(dir / "secret.bmp", "secret");
    // The name has 13 characters and, seen from the survey folder, leads to the file just written.
    // It is refused for where it points, not because nothing is there.
    SetDescription(open, 1, "\\{13}../secret.bmpWhere?");
    const fs::path survey = dir / "survey";
    const int q2 = Append("AGE2");
    rep.Clear();
    // A refused graphic does not fail the question: it is still added, with its text alone.
    ASSERT_EQ(FinishQuestionAdded(open, 1, &survey, bank, q2, {}), 1);
    EXPECT_EQ(Stored(bank.File(), q2), "Where?");
    // Said with the question's name and the graphic's.
    EXPECT_THAT(rep.Texts(),
                ::testing::ElementsAre(CFormat(kGraphicRefusedMessage, "AGE", "../secret.bmp")));
    EXPECT_THAT(FilesIn(dir / "QBank"), ::testing::ElementsAre("poll.qb"));
}

TEST(GraphicNameTest, PlainPartsAtAnyDepthAreClean) {
    // A good name comes back with forward slashes. One bad part spoils the whole name: a dot or
    // two dots, an empty part as in art//x.bmp or a/b/, a colon anywhere, a leading slash of
    // either kind, or a control character.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"pic.bmp", "pic.bmp"},
        {"art\\pic.bmp", "art/pic.bmp"},
        {"art/pic.bmp", "art/pic.bmp"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\x.bmp", std::nullopt},
        {"../x.bmp", std::nullopt},
        {"..\\x.bmp", std::nullopt},
        {"art/../../x.bmp", std::nullopt},
        {"a/b/c.bmp", "a/b/c.bmp"},
        {"a\\b\\c\\d.bmp", "a/b/c/d.bmp"},
        {"a/b/../c.bmp", std::nullopt},
        {"a/./b.bmp", std::nullopt},
        {"a/b/", std::nullopt},
        {"a/C:b.bmp", std::nullopt},
        {"..", std::nullopt},
        {"C:x.bmp", std::nullopt},
        {"art//x.bmp", std::nullopt},
        {std::string("a\nb"), std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CleanGraphicName(name), expected);
    }
}

class GraphicCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(bank / "pic.bmp", "bank picture");
        Write(bank / "art" / "sub.bmp", "bank sub picture");
        Write(survey / "pic.bmp", "survey picture");
        // It lies one level above both folders and is what the bad names and links below try to
        // reach.
        Write(dir / "secret.txt", "secret");
    }
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    fs::path bank = dir / "QBank";
    fs::path survey = dir / "survey";
};

TEST_F(GraphicCopyTest, CopiesKeepOrReplaceAndNeverLeaveTheFolders) {
    EXPECT_EQ(CopyGraphic(bank, "pic.bmp", survey, "pic.bmp", false), GraphicCopy::Exists);
    EXPECT_EQ(Bytes(survey / "pic.bmp"), "survey picture");
    EXPECT_EQ(CopyGraphic(bank, "pic.bmp", survey, "pic.bmp", true), GraphicCopy::Copied);
    EXPECT_EQ(Bytes(survey / "pic.bmp"), "bank picture");
    // The subfolder art is missing in the survey folder and has to be made by the copy; the
    // backslash in the stored name separates folders on every platform.
    EXPECT_EQ(CopyGraphic(bank, "art\\sub.bmp", survey, "art\\sub.bmp", false),
              GraphicCopy::Copied);
    EXPECT_EQ(Bytes(survey / "art" / "sub.bmp"), "bank sub picture");
    EXPECT_EQ(CopyGraphic(bank, "none.bmp", survey, "none.bmp", false), GraphicCopy::SourceMissing);

    // Links that lead out of a folder: a subfolder, a source and a target.
    fs::create_directory_symlink(dir.Path(), survey / "up");
    fs::create_symlink(dir / "secret.txt", bank / "leak.bmp");
    fs::create_symlink(dir / "secret.txt", survey / "trap.bmp");
    const auto before = Tree(dir.Path());
    // The first three pairs fail by their names. In the others the names are plain, and only
    // following the links on disk shows that they lead outside.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"../secret.txt", "x.bmp"}, {"pic.bmp", "../x.bmp"},      {"pic.bmp", "/tmp/x.bmp"},
        {"leak.bmp", "x.bmp"},      {"pic.bmp", "up/secret.txt"}, {"pic.bmp", "up/x.bmp"},
        {"pic.bmp", "trap.bmp"},
    };
    for (const auto& [from, to] : refused) {
        SCOPED_TRACE(from + " -> " + to);
        // Both settings must refuse. With overwriting on, a copy to trap.bmp would write through
        // the link into secret.txt; with it off, the answer must still be Refused and not Exists.
        for (bool overwrite : {false, true})
            EXPECT_EQ(CopyGraphic(bank, from, survey, to, overwrite), GraphicCopy::Refused);
    }
    EXPECT_EQ(Tree(dir.Path()), before);
    EXPECT_EQ(Bytes(dir / "secret.txt"), "secret");
}

TEST_F(GraphicCopyTest, ATakenNameAsksUntilACopySucceeds) {
    std::vector<std::string> asked;
    // Three answers in turn: an unsafe name, the name that is still taken, and a free one.
    std::vector<GraphicChoice> answers = {
        {false, "../evil.bmp"}, {false, "pic.bmp"}, {false, "new.bmp"}};
    std::size_t next = 0;
    const AskGraphicName ask = [&](const std::string& taken) -> std::optional<GraphicChoice> {
        asked.push_back(taken);
        // Once the answers run out the asker gives up, so a wrong loop ends in a failed check and
        // not in an endless test.
        if (next == answers.size()) return std::nullopt;
        return answers[next++];
    };
    EXPECT_EQ(TransferGraphic(bank, survey, "pic.bmp", "Q1", ask), "new.bmp");
    // The unsafe name is said and asked again; the same taken name asks again.
    EXPECT_THAT(asked, ::testing::ElementsAre("pic.bmp", "pic.bmp", "pic.bmp"));
    // Only the unsafe name brings a message; the taken one simply leads to the next question.
    EXPECT_THAT(rep.Texts(), ::testing::ElementsAre(kGraphicNameRuleMessage));
    EXPECT_EQ(Bytes(survey / "new.bmp"), "bank picture");
    EXPECT_EQ(Bytes(survey / "pic.bmp"), "survey picture");
    EXPECT_FALSE(fs::exists(dir / "evil.bmp"));

    asked.clear();
    // True replaces the picture under its old name, so the name beside it is not used and can be
    // empty.
    answers = {{true, ""}};
    next = 0;
    EXPECT_EQ(TransferGraphic(bank, survey, "pic.bmp", "Q1", ask), "pic.bmp");
    EXPECT_EQ(Bytes(survey / "pic.bmp"), "bank picture");

    // A missing source is said once, with its question, and gives the graphic up.
    rep.Clear();
    EXPECT_EQ(TransferGraphic(bank, survey, "gone.bmp", "Q1", ask), std::nullopt);
    EXPECT_THAT(rep.Texts(),
                ::testing::ElementsAre(CFormat(kGraphicMissingMessage, "Q1", "gone.bmp")));
    EXPECT_FALSE(fs::exists(survey / "gone.bmp"));
}

// Graphic names are stored in Windows-1252 and name UTF-8 files: a bank picture with an accent
// is found, the taken name is asked about as stored (the dialog shows it from Windows-1252),
// and the name typed there makes a file under its UTF-8 name, which Attach Graphic then lists.
TEST_F(GraphicCopyTest, AccentedNamesAreCopiedAndRenamedUnderTheirUtf8Names) {
    // The literal is split because a hex escape takes every hex digit that follows, and the c of
    // "che" is one. The two bytes C3 BC are ü in UTF-8; the stored form used below is the single
    // byte FC.
    Write(bank /
              "K\xC3\xBC"
              "che.bmp",
          "bank kitchen");
    Write(survey /
              "K\xC3\xBC"
              "che.bmp",
          "survey kitchen");
    std::vector<std::string> asked;
    const AskGraphicName ask = [&](const std::string& taken) -> std::optional<GraphicChoice> {
        asked.push_back(taken);
        return GraphicChoice{false,
                             "K\xFC"
                             "che Bild 2.bmp"};
    };
    // What comes back is the stored form, ready to be written into a description, while the file
    // itself gets the UTF-8 name.
    EXPECT_EQ(TransferGraphic(bank, survey,
                              "K\xFC"
                              "che.bmp",
                              "Q1", ask),
              "K\xFC"
              "che Bild 2.bmp")
        << rep.Last();
    EXPECT_THAT(asked, ::testing::ElementsAre("K\xFC"
                                              "che.bmp"));
    EXPECT_EQ(Bytes(survey / "K\xC3\xBC"
                             "che Bild 2.bmp"),
              "bank kitchen");
    EXPECT_EQ(Bytes(survey / "K\xC3\xBC"
                             "che.bmp"),
              "survey kitchen");
    // A file under this name would mean that the stored bytes had gone to the file system
    // unconverted.
    EXPECT_FALSE(fs::exists(survey / "K\xFC"
                                     "che Bild 2.bmp"));
    EXPECT_EQ(GraphicPathIn(survey,
                            "K\xFC"
                            "che Bild 2.bmp"),
              survey /
                  "K\xC3\xBC"
                  "che Bild 2.bmp");
    std::string name;
    // The way back, from a file on disk to the name to store; it must give the same bytes as the
    // name typed above.
    EXPECT_TRUE(GraphicNameInFolder(survey / "K\xC3\xBC"
                                             "che Bild 2.bmp",
                                    survey.string(), name, rep));
    EXPECT_EQ(name,
              "K\xFC"
              "che Bild 2.bmp");
    // A picture whose name has letters Windows-1252 lacks is refused by them, nothing kept.
    Write(survey /
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA.bmp",
          "lodz");
    rep.Clear();
    // A marker to show that a refusal leaves the caller's string alone.
    name = "kept";
    EXPECT_FALSE(GraphicNameInFolder(survey / "\xC5\x81\xC3\xB3"
                                              "d\xC5\xBA.bmp",
                                     survey.string(), name, rep));
    EXPECT_EQ(name, "kept");
    // The name is Łódź. Windows-1252 has the ó, so only Ł (0x141) and ź (0x17A) are reported.
    EXPECT_EQ(rep.Last(), UnstorableLettersMessage({0x141, 0x17A}));
}

TEST(QuestionPicksTest, AddedOnceUpTo250AndTypedListsTakeEachOnceUpTo50) {
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    QuestionPicks picks;
    EXPECT_EQ(picks.Add(5), 1);
    EXPECT_EQ(picks.Add(3), 1);
    // Adding a question twice counts as success and keeps its first place, so callers need not
    // check beforehand.
    EXPECT_EQ(picks.Add(5), 1);  // already there
    EXPECT_THAT(picks.chosen, ::testing::ElementsAre(5, 3));
    EXPECT_EQ(picks.Text(), "5,3");
    // Two are chosen already, so 248 more fit: 100 to 347. Adding 348 fails, which ends the loop
    // and leaves the message.
    for (int n = 100; n < 400 && picks.Add(n); ++n) {
    }
    EXPECT_EQ(picks.chosen.size(), 250u);
    EXPECT_EQ(picks.chosen.back(), 347);
    EXPECT_EQ(rep.Last(), kTooManyPickedMessage);

    // The second argument is the number of questions there are. 8 was taken with the range and 0
    // is no question, so 7, 8, 9 and 2 remain. Text then folds the run back to 7-9.
    picks.SetFromText("7-9, 2, 8, 0", 20);
    EXPECT_THAT(picks.chosen, ::testing::ElementsAre(7, 8, 9, 2));
    EXPECT_EQ(picks.Text(), "7-9,2");
    // A typed list stops at 50, well below the 250 that can be added one by one.
    picks.SetFromText("1-80", 300);
    EXPECT_EQ(picks.chosen.size(), 50u);
    EXPECT_EQ(picks.chosen.back(), 50);
    picks.SetFromText("1-3", 0);
    EXPECT_THAT(picks.chosen, ::testing::IsEmpty());
}

TEST(QuestionTakeTest, AnInsertionTakesOnlyTheFirstAndATakenNameAsksAgain) {
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    EXPECT_THAT(QuestionsToTake({4, 2, 9}, false), ::testing::ElementsAre(4, 2, 9));
    EXPECT_TRUE(rep.Empty());
    EXPECT_THAT(QuestionsToTake({7}, true), ::testing::ElementsAre(7));
    EXPECT_TRUE(rep.Empty());
    // The first one chosen is kept, 4, and not the lowest number, 2.
    EXPECT_THAT(QuestionsToTake({4, 2, 9}, true), ::testing::ElementsAre(4));
    EXPECT_EQ(rep.Last(), kInsertOnlyOneMessage);

    ScratchDir dir;
    DataSetShape shape;
    shape.vars = {{"AGE"}, {"REGION"}, {"INCOME"}};
    MakeDataSet(dir / "to.tb4", shape);
    DataSetFile f;
    OpenIn(f, dir / "to.tb4");
    // FreeQuestionName looks for other holders of a name, so the file's names are loaded before it
    // is called.
    ASSERT_EQ(f.LoadNameCache(), 0);

    std::vector<std::pair<int, std::string>> asked;
    std::vector<std::optional<std::string>> answers;
    const AskQuestionName ask = [&](int holder, const std::string& name) {
        asked.emplace_back(holder, name);
        // Each question uses up one answer, so the list must hold as many as the call is expected
        // to ask.
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    rep.Clear();
    EXPECT_EQ(FreeQuestionName(f, "SEX", ask), "SEX");
    EXPECT_TRUE(asked.empty());
    // The same name (in another case) asks again; then a name another variable holds; then
    // a free one.
    answers = {"region", "AGE", "AREA"};
    // Variable 2 holds REGION, so it asks. "region" is the same name and brings the message, AGE
    // belongs to variable 1 and asks again, and AREA is free.
    EXPECT_EQ(FreeQuestionName(f, "Region", ask), "AREA");
    // Each question carries the number of the variable holding the name and the name last tried,
    // in the case it was typed.
    EXPECT_EQ(asked,
              (std::vector<std::pair<int, std::string>>{{2, "Region"}, {2, "region"}, {1, "AGE"}}));
    EXPECT_THAT(rep.Texts(), ::testing::ElementsAre(kNameMustChangeMessage));
    // Dropping gives the question up.
    answers = {std::nullopt};
    EXPECT_EQ(FreeQuestionName(f, "INCOME", ask), std::nullopt);
}

TEST(QuestionTakeTest, SurveyOnlyItemsAreRefusedOrMadeOrdinaryOutsideSurveyFiles) {
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    struct Case {
        int kind, width;
        float categories;
        bool survey;
        bool taken;
        int kindAfter, widthAfter;
    };
    const int mr = static_cast<int>(StorageKind::MultiResponse);
    // Outside a survey a multiple response question is changed: with 16 or more categories it
    // becomes kind 1, with 15 kind 0, and its width drops to 0. In a survey it stays as it is, and
    // the other kinds tried here pass unchanged.
    const std::vector<Case> cases = {
        {mr, 20, 20, false, true, 1, 0}, {mr, 16, 16, false, true, 1, 0},
        {mr, 15, 15, false, true, 0, 0}, {mr, 20, 20, true, true, mr, 20},
        {3, 0, 4, false, true, 3, 0},    {8, 12, 0, false, true, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.categories));
        VarRecord r{};
        r.kind = c.kind;
        r.width = c.width;
        r.minimum = 1;
        r.maximum = c.categories;
        r.numCategories = c.categories;
        EXPECT_EQ(FitQuestionToFile(r, c.survey), c.taken);
        EXPECT_EQ(r.kind, c.kindAfter);
        EXPECT_EQ(r.width, c.widthAfter);
    }
    // The conversions are made silently; a message is kept for a question that is refused.
    EXPECT_TRUE(rep.Empty());

    VarRecord only{};
    // A record set up as empty has nothing an ordinary file could hold, so a survey accepts it and
    // an ordinary file refuses it with a message.
    InitEmptyVarRecord(only);
    EXPECT_TRUE(FitQuestionToFile(only, true));
    EXPECT_TRUE(rep.Empty());
    EXPECT_FALSE(FitQuestionToFile(only, false));
    EXPECT_EQ(rep.Last(), kSurveyOnlyQuestionMessage);
}

}  // namespace

}  // namespace tb::test
