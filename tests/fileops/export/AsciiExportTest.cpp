#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "datastore/Bytes.h"
#include "datastore/FileLayout.h"
#include "datastore/FixedAreaOps.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/ExportDispatch.h"
#include "platform/BinFile.h"
#include "platform/CNumber.h"
#include "platform/FailureCause.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using test::FilesIn;

// The note on the open-ended text of the mixed variables, which no text export holds.
const std::string kNotesLeftOut =
    "\r\n\r\n1 open-ended text variable was left out (this export writes fixed-width texts "
    "only): NOTES.";

class AsciiExportTest : public ::testing::Test {
protected:
    void SetUp() override { test::MakeExportData(f, test::MixedVars(), 4); }

    int Export(const fs::path& path, int comma, ProgressSink* progress = nullptr) {
        AsciiExport writer;
        writer.progress = progress;
        return writer.Export(f, path, comma);
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
};

TEST_F(AsciiExportTest, CommaSeparatedLinesFollowTheCases) {
    const std::vector<std::uint8_t> before = test::FileBytes(f.workFileName);
    ASSERT_EQ(Export(dir / "out.csv", 1), 1);
    EXPECT_EQ(test::FileText(dir / "out.csv"),
              "1,0.50,-5,\"Ann\",\"02/28/1900\",0.125,,1,123456792.00\r\n"
              "5,1.00,120,\"Bob\",\"03/01/1900\",999999.500,,0,2.50\r\n"
              " ,0.00,7,\"\",\"\", ,,1, \r\n"
              "3, ,0,\"Dee\",\"12/31/1899\",12.500,,0,99999.99\r\n");
    // The open-ended text NOTES is left out, and the closing message says so.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kAsciiCsvSavedMessage + kNotesLeftOut});
    // The closing message sends the user to the codebook for the names and labels.
    EXPECT_EQ(std::string(kAsciiCsvSavedMessage),
              "ASCII Text comma-separated values saved.\r\nIf you want to also create a file "
              "with variable names and label information, go to the Codebook task then choose "
              "print, send to disk file.");
    EXPECT_FALSE(fs::exists(dir / "out.col"));
    // The data set is read, never written.
    EXPECT_EQ(test::FileBytes(f.workFileName), before);
}

TEST_F(AsciiExportTest, FixedFieldLinesAndTheirColumnFile) {
    test::RecordingProgress progress;
    ASSERT_EQ(Export(dir / "out.dat", 0, &progress), 1);
    EXPECT_EQ(test::FileText(dir / "out.dat"),
              "10.50  -5Ann   02/28/1900      0.125 1123456792\r\n"
              "51.00 120Bob   03/01/1900 999999.500 0     2.50\r\n"
              " 0.00   7" +
                  std::string(6 + 10 + 11 + 1, ' ') + "1" + std::string(9, ' ') +
                  "\r\n"
                  "3       0Dee   12/31/1899     12.500 0 99999.99\r\n");
    EXPECT_EQ(test::FileText(dir / "out.col"),
              "Column information for ASCII Text fixed-field file: " + (dir / "out.dat").string() +
                  "\r\n(Alpha variable columns preceded with 'A'.)\r\n"
                  "1) CODE: 1\r\n2) HALF: 2-5\r\n3) TEMP: 6-9\r\n4) NAME: A 10-15\r\n"
                  "5) BORN: A 16-25\r\n6) BIG: 26-36\r\n7) NONE: 37\r\n8) FLAG: 38\r\n"
                  "9) WIDE: 39-47\r\n");
    EXPECT_EQ(reporter.Last(),
              "ASCII Text fixed-field data file saved.\r\nFixed-field column "
              "numbers saved to file '" +
                  (dir / "out.col").string() + "'." + kNotesLeftOut);
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Building Variable List", "Writing Column information",
                                        "Writing Case Data"}));
    EXPECT_EQ(progress.captions.front(), kAsciiCaption);
    EXPECT_EQ(progress.finishes, 1);
}

// Accented texts and an accented name before numbers of unequal width. Readers of a fixed
// field count bytes (PSPP, most statistics programs) or characters (R, pandas): both find every
// value in the columns the column file gives, which names each variable as stored.
TEST_F(AsciiExportTest, AccentedTextsKeepTheColumnsForBytesAndCharacters) {
    using K = StorageKind;
    struct Field {
        bool text;
        std::vector<std::string> values;  // as stored (Windows-1252); "" is missing or blank
    };
    const std::vector<Field> want = {
        {true, {"Zo\xEB", "Ann", "Jos\xE9", "\xC9lo\xEFse", "Bob"}},
        {false, {"123456789012", "400", "", "-5", "7"}},
        {false, {"61.5", "7", "99.5", "", "0.5"}},
        {true, {"Li\xE8ge", "K\xF6ln", "", "Z\xFCrich", "\x93Paris\x94"}},
        {false, {"1", "22", "3", "", "200"}},
    };
    DataSetFile g;
    test::MakeExportData(
        g,
        {test::Text("NAME", K::FixedText, 8, want[0].values),
         test::Numeric("TAILL\xC9", K::Float64, 0, -5, 123456789012.0f, want[1].values),
         test::Numeric("POIDS", K::Float32, 1, 0, 99.5f, want[2].values),
         test::Text("VILLE", K::FixedText, 10, want[3].values),
         test::Numeric("CODE", K::Code8, 0, 0, 200, want[4].values)},
        5);
    AsciiExport writer;
    ASSERT_EQ(writer.Export(g, dir / "class.dat", 0), 1);
    // The column file in the data file's character set: the accented name as one byte.
    const std::string columns = test::FileText(dir / "class.col");
    EXPECT_EQ(columns, "Column information for ASCII Text fixed-field file: " +
                           (dir / "class.dat").string() +
                           "\r\n(Alpha variable columns preceded with 'A'.)\r\n"
                           "1) NAME: A 1-8\r\n2) TAILL\xC9: 9-21\r\n3) POIDS: 22-25\r\n"
                           "4) VILLE: A 26-35\r\n5) CODE: 36-38\r\n");
    // The fields as a reader takes them from the column file.
    std::vector<std::pair<int, int>> at;
    for (const std::string& line : test::CrLfLines(columns)) {
        const auto colon = line.rfind(": ");
        if (line.empty() || line[0] < '1' || line[0] > '9' || colon == std::string::npos) continue;
        std::string where = line.substr(colon + 2);
        if (where.rfind("A ", 0) == 0) where = where.substr(2);
        const auto dash = where.find('-');
        at.emplace_back(std::stoi(where.substr(0, dash)),
                        std::stoi(dash == std::string::npos ? where : where.substr(dash + 1)));
    }
    ASSERT_EQ(at.size(), want.size());
    const std::vector<std::string> lines = test::CrLfLines(test::FileText(dir / "class.dat"));
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t c = 0; c < 5; ++c) {
        // By characters: the line decoded from Windows-1252, one code point per character.
        std::u32string chars;
        for (unsigned char b : lines[c]) chars += Cp1252ToUnicode(b);
        for (std::size_t k = 0; k < want.size(); ++k) {
            SCOPED_TRACE("case " + std::to_string(c + 1) + ", field " + std::to_string(k + 1));
            const std::size_t first = static_cast<std::size_t>(at[k].first - 1);
            const std::size_t width = static_cast<std::size_t>(at[k].second) - first;
            std::string byChars;
            for (char32_t ch : chars.substr(first, width))
                byChars += static_cast<char>(UnicodeToCp1252(ch));
            for (const std::string& field : {lines[c].substr(first, width), byChars}) {
                const std::string value(Trim(field));
                const std::string& stored = want[k].values[c];
                if (want[k].text || stored.empty())
                    EXPECT_EQ(value, stored);
                else
                    EXPECT_EQ(ParseDouble(value).value_or(NAN), ParseDouble(stored).value_or(0));
            }
        }
    }
    // The closing message says the character set of the pair.
    EXPECT_EQ(reporter.Last(),
              "ASCII Text fixed-field data file saved.\r\nFixed-field column "
              "numbers saved to file '" +
                  (dir / "class.col").string() + "'.\r\n" + kAsciiCharacterSetNote);
    // The comma-separated file, whose fields are not counted, stays UTF-8 and says nothing of it.
    reporter.Clear();
    ASSERT_EQ(writer.Export(g, dir / "class.csv", 1), 1);
    EXPECT_EQ(test::CrLfLines(test::FileText(dir / "class.csv")).front(),
              "\"Zo\xC3\xAB\",123456789012,61.5,\"Li\xC3\xA8ge\",1");
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kAsciiCsvSavedMessage});
}

// The note goes with any byte beyond ASCII, the lowest one too: a text of the euro sign alone
// (0x80) holds no letter; texts of plain ASCII get no note.
TEST_F(AsciiExportTest, TheEuroSignAloneGetsTheCharacterSetNote) {
    struct Row {
        const char* name;
        std::string text;
        bool note;
    };
    for (const Row& r :
         {Row{"the euro sign alone", "\x80", true}, Row{"a price", "5 EUR", false}}) {
        SCOPED_TRACE(r.name);
        DataSetFile g;
        test::MakeExportData(g, {test::Text("PRICE", StorageKind::FixedText, 5, {r.text, "7"})}, 2);
        reporter.Clear();
        AsciiExport writer;
        ASSERT_EQ(writer.Export(g, dir / "price.dat", 0), 1);
        EXPECT_EQ(test::CrLfLines(test::FileText(dir / "price.dat")).front(),
                  r.text + std::string(5 - r.text.size(), ' '));
        EXPECT_EQ(reporter.Last().find(kAsciiCharacterSetNote) != std::string::npos, r.note)
            << reporter.Last();
    }
}

// The column file names the data file so that the name read back is the file on disk. A folder
// Windows-1252 can spell keeps the pair in Windows-1252 as before, a question mark in its name
// too; one it cannot (a Greek letter, or a Latin-1 byte another program left in the name) makes
// the column file UTF-8, the path in its bytes on disk, and the closing message says so.
TEST_F(AsciiExportTest, TheColumnFileNamesTheDataFileAsItIsOnDisk) {
    struct Row {
        const char* name;
        std::string folder;         // bytes on disk
        std::string pathAsWritten;  // the folder as the column file spells it
        std::string nameAsWritten;  // the variable TAILL\xC9 as the column file spells it
        const char* note;
    };
    const std::vector<Row> rows = {
        {"a letter of Windows-1252", "Zo\xC3\xAB", "Zo\xEB", "TAILL\xC9", kAsciiCharacterSetNote},
        {"a Greek letter", "\xCE\xA9mega", "\xCE\xA9mega", "TAILL\xC3\x89", kAsciiColumnUtf8Note},
        {"a Latin-1 byte", "caf\xE9", "caf\xE9", "TAILL\xC3\x89", kAsciiColumnUtf8Note},
        // A question mark of its own is no letter lost: Windows-1252 spells the whole name.
        {"a question mark of its own", "Qu\xC3\xA9?", "Qu\xE9?", "TAILL\xC9",
         kAsciiCharacterSetNote},
        {"a question mark beside a Greek letter", "\xCE\xA9?", "\xCE\xA9?", "TAILL\xC3\x89",
         kAsciiColumnUtf8Note},
    };
    DataSetFile g;
    test::MakeExportData(g,
                         {test::Numeric("TAILL\xC9", StorageKind::Code8, 0, 0, 99, {"12"}),
                          test::Text("NAME", StorageKind::FixedText, 4, {"Ann"})},
                         1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path folder = dir / r.folder;
        fs::create_directory(folder);
        reporter.Clear();
        AsciiExport writer;
        ASSERT_EQ(writer.Export(g, folder / "out.dat", 0), 1);
        const std::vector<std::string> lines = test::CrLfLines(test::FileText(folder / "out.col"));
        ASSERT_GE(lines.size(), 4u);
        const std::string lead = "Column information for ASCII Text fixed-field file: ";
        EXPECT_EQ(lines[0], lead + dir.Path().string() + "/" + r.pathAsWritten + "/out.dat");
        EXPECT_EQ(lines[2], "1) " + r.nameAsWritten + ": 1-2");
        EXPECT_EQ(lines[3], "2) NAME: A 3-6");
        // Read back in the character set the closing message names, the path is the data file.
        ASSERT_EQ(lines[0].rfind(lead, 0), 0u);
        std::string readBack = lines[0].substr(lead.size());
        if (r.note == kAsciiCharacterSetNote) readBack = Cp1252ToUtf8(readBack);
        EXPECT_EQ(readBack, (folder / "out.dat").string());
        EXPECT_TRUE(fs::is_regular_file(readBack));
        EXPECT_EQ(test::FileText(folder / "out.dat"), "12Ann \r\n");
        EXPECT_EQ(reporter.Last(),
                  "ASCII Text fixed-field data file saved.\r\nFixed-field column "
                  "numbers saved to file '" +
                      Utf8ToMessageText((folder / "out.col").string()) + "'.\r\n" + r.note);
    }
}

TEST_F(AsciiExportTest, NoCasesGiveAnEmptyDataFileAndAFullColumnFile) {
    DataSetFile empty;
    std::vector<test::TestVar> vars = test::MixedVars();
    for (auto& v : vars) v.values.clear();
    test::MakeExportData(empty, vars, 0);
    AsciiExport writer;
    ASSERT_EQ(writer.Export(empty, dir / "none.dat", 0), 1);
    EXPECT_EQ(test::FileText(dir / "none.dat"), "");
    EXPECT_EQ(test::CrLfLines(test::FileText(dir / "none.col")).size(), 11u);
    AsciiExport csv;
    ASSERT_EQ(csv.Export(empty, dir / "none.csv", 1), 1);
    EXPECT_EQ(test::FileText(dir / "none.csv"), "");
}

TEST_F(AsciiExportTest, ColumnFileTakesTheNextNameWhenOneCannotBeMade) {
    fs::create_directory(dir / "out.col");
    ASSERT_EQ(Export(dir / "out.dat", 0), 1);
    EXPECT_TRUE(fs::is_regular_file(dir / "outb.col"));
    EXPECT_NE(reporter.Last().find("outb.col'."), std::string::npos);

    // Five names refused: no column file, and the data file goes too.
    reporter.Clear();
    for (const char* name : {"outb.col", "outbb.col", "outbbb.col", "outbbbb.col"}) {
        fs::remove(dir / name);
        fs::create_directory(dir / name);
    }
    fs::remove(dir / "out.dat");
    EXPECT_EQ(Export(dir / "out.dat", 0), 0);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kAsciiColumnMessage});
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
}

// A cancelled or failed export leaves nothing of its own and keeps a file it would replace.
TEST_F(AsciiExportTest, CancelAndFailureLeaveNoFiles) {
    std::ofstream(dir / "out.dat") << "older";
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        test::RecordingProgress progress(cancelAt);
        EXPECT_EQ(Export(dir / "out.dat", 0, &progress), 0);
        EXPECT_EQ(test::FileText(dir / "out.dat"), "older");
        EXPECT_FALSE(fs::exists(dir / "out.col"));
        EXPECT_TRUE(reporter.Empty());
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "out.dat and the private folder only";
    EXPECT_EQ(Export(dir / "missing" / "out.csv", 1), 0);
    ASSERT_EQ(reporter.Texts().size(), 1u);
    // The message says why: the folder is not there.
    EXPECT_EQ(reporter.Last().rfind(kAsciiCreateMessage, 0), 0u) << reporter.Last();
    EXPECT_NE(reporter.Last().find("No such file or directory"), std::string::npos)
        << reporter.Last();
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// One way an export can end early: a cancel at the n-th progress step, or the n-th use of a
// file step failing with an error number.
enum class Stop { Cancel, Write, Create, Rename };
struct StopCase {
    const char* name;
    Stop stop;
    int code;
};
const StopCase kStops[] = {
    {"cancel", Stop::Cancel, 0},
    {"write, disk full", Stop::Write, ENOSPC},
    {"write, I/O error", Stop::Write, EIO},
    {"create, no permission", Stop::Create, EACCES},
    {"rename, I/O error", Stop::Rename, EIO},
    {"rename, read-only", Stop::Rename, EROFS},
};

// What a fixed-field export to out.dat says when the data file is in and its column file waits.
std::string ColumnFileWaitsText(int code) {
    return "The export could not be finished: \"out.dat\" is saved, but \"out.col\" could not "
           "be put in place yet." +
           CauseLine(code) +
           "\r\n\r\nThe new file waits beside the old, and Tabulor puts it in place the next "
           "time it opens or saves a file in that folder: the column file then describes the new "
           "data file.";
}

// Arms the stop at its n-th use (0 = the first).
void Arm(const StopCase& c, int n) {
    if (c.stop == Stop::Write) BinFile::InjectWriteFailureAfter(n, c.code);
    if (c.stop == Stop::Create) InjectReplaceFailure(ReplaceStep::Create, c.code, n);
    if (c.stop == Stop::Rename) InjectReplaceFailure(ReplaceStep::Rename, c.code, n);
}

// A fixed-field export over an older data file and column file, stopped at every step: the
// two are the older pair or the new pair, never one of each, and the message says which.
// Without an older pair, a stopped export leaves neither file.
TEST_F(AsciiExportTest, AStoppedFixedFieldExportKeepsTheOlderPairOrWritesTheNewOne) {
    ASSERT_EQ(Export(dir / "new.dat", 0), 1);
    // The new pair names its own data file in the column file's first line.
    const std::string newData = test::FileText(dir / "new.dat");
    std::string newColumns = test::FileText(dir / "new.col");
    const std::string saved = reporter.Last();
    fs::remove(dir / "new.dat");
    fs::remove(dir / "new.col");
    const std::string older = "older data\r\n", olderColumns = "older columns\r\n";
    const auto at = newColumns.find("new.dat");
    ASSERT_NE(at, std::string::npos);
    newColumns.replace(at, 7, "out.dat");
    for (const bool olderPair : {true, false}) {
        for (const StopCase& c : kStops) {
            int stopped = 0;
            for (int n = 0; n < 60; ++n) {
                SCOPED_TRACE(std::string(c.name) + (olderPair ? " over an older pair, " : ", ") +
                             "at use " + std::to_string(n));
                if (olderPair) {
                    test::WriteText(dir / "out.dat", older);
                    test::WriteText(dir / "out.col", olderColumns);
                } else {
                    fs::remove(dir / "out.dat");
                    fs::remove(dir / "out.col");
                }
                const std::vector<std::string> before = FilesIn(dir.Path());
                reporter.Clear();
                test::RecordingProgress progress(c.stop == Stop::Cancel ? n + 1 : 0);
                Arm(c, n);
                const int result = Export(dir / "out.dat", 0, &progress);
                test::ClearInjectedFailures();
                SweepSaveLeftovers(dir.Path());
                if (result == 1) {
                    EXPECT_EQ(test::FileText(dir / "out.dat"), newData);
                    EXPECT_EQ(test::FileText(dir / "out.col"), newColumns);
                    ASSERT_EQ(reporter.Texts().size(), 1u);
                    EXPECT_EQ(reporter.Last(),
                              saved.substr(0, saved.find("new.col")) + "out.col" +
                                  saved.substr(saved.find("new.col") + 7));
                    break;
                }
                ++stopped;
                // A rename that fails from then on, the way back included, leaves the new pair
                // half in: the message says it waits, and the sweep puts it in whole.
                const bool waits =
                    !reporter.Empty() && reporter.Last().find(" beside the old") != std::string::npos;
                if (waits) {
                    EXPECT_EQ(test::FileText(dir / "out.dat"), newData);
                    EXPECT_EQ(test::FileText(dir / "out.col"), newColumns);
                } else if (olderPair) {
                    EXPECT_EQ(test::FileText(dir / "out.dat"), older);
                    EXPECT_EQ(test::FileText(dir / "out.col"), olderColumns);
                } else {
                    EXPECT_FALSE(fs::exists(dir / "out.dat"));
                    EXPECT_FALSE(fs::exists(dir / "out.col"));
                }
                if (!waits || olderPair) {
                    EXPECT_EQ(FilesIn(dir.Path()), before);
                }
                if (c.stop == Stop::Cancel) {
                    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
                } else {
                    // The failure is said, with the cause the system gave.
                    ASSERT_EQ(reporter.Texts().size(), 1u);
                    const std::string& text = reporter.Last();
                    if (waits)
                        EXPECT_EQ(text, ColumnFileWaitsText(c.code));
                    else
                        EXPECT_TRUE(text.rfind(kAsciiCreateMessage, 0) == 0 ||
                                    text.rfind(kAsciiColumnMessage, 0) == 0)
                            << text;
                    EXPECT_NE(text.find(FailureCauseText(c.code)), std::string::npos) << text;
                }
            }
            // Every step of the way was stopped once: two phases, or the data file's writes,
            // the column file's and the set record's, or both creations, or each rename.
            EXPECT_GE(stopped, 2) << c.name;
        }
    }
}

// A fixed-field export over an older pair whose rename was carried out though said to have
// failed, at each rename (the record 0, the data file 1, the column file 2, a step back or
// forward 3), alone or after a real failure, with swaps and without: the message says the
// pair that stands, and the sweep leaves that pair whole.
TEST_F(AsciiExportTest, AnExportWhoseRenameIsDoneButSaidToFailSaysThePairThatStands) {
    using test::Done;
    ASSERT_EQ(Export(dir / "new.dat", 0), 1);
    const std::string saved = reporter.Last();
    const std::string newData = test::FileText(dir / "new.dat");
    fs::remove(dir / "new.dat");
    fs::remove(dir / "new.col");
    const std::string older = "older data\r\n", olderColumns = "older columns\r\n";
    const auto leftovers = [this] {
        int n = 0;
        for (const std::string& name : FilesIn(dir.Path())) n += name.rfind(".tabulor-", 0) == 0;
        return n;
    };
    struct Case {
        bool swaps;
        std::vector<int> failing;
        bool newPair;
    };
    const std::vector<Case> cases = {
        {true, {Done(0)}, true},     {true, {Done(1)}, true},  {true, {Done(2)}, true},
        {true, {2, Done(3)}, false},  // the data file's step back done
        {false, {Done(0)}, true},    {false, {Done(1)}, true}, {false, {Done(2)}, true},
        {false, {2, Done(3)}, true},  // the column file's step forward done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::RenameFaultsName(c.swaps, c.failing));
        test::WriteText(dir / "out.dat", older);
        test::WriteText(dir / "out.col", olderColumns);
        reporter.Clear();
        test::InjectRenameFaults(c.swaps, c.failing);
        const int result = Export(dir / "out.dat", 0);
        test::ClearInjectedFailures();
        ASSERT_EQ(reporter.Texts().size(), 1u);
        EXPECT_EQ(result == 1, c.newPair);
        if (c.newPair) {
            std::string expected = saved;
            expected.replace(expected.find("new.col"), 7, "out.col");
            EXPECT_EQ(reporter.Last(), expected);
            EXPECT_EQ(test::FileText(dir / "out.dat"), newData);
        } else {
            EXPECT_TRUE(reporter.Last().rfind(kAsciiColumnMessage, 0) == 0) << reporter.Last();
            EXPECT_EQ(reporter.Last().find(" beside the old"), std::string::npos);
            EXPECT_EQ(test::FileText(dir / "out.dat"), older);
            EXPECT_EQ(test::FileText(dir / "out.col"), olderColumns);
        }
        EXPECT_EQ(leftovers(), 0);
        SweepSaveLeftovers(dir.Path());
        EXPECT_EQ(test::FileText(dir / "out.dat"), c.newPair ? newData : older);
        EXPECT_EQ(leftovers(), 0);
    }
}

// A fixed-field export whose folder fails for good once the data file is in, with swaps and
// without: the message says the data file is saved and its column file waits (not that the
// column file could not be made), and the sweep of the folder puts the new column file in.
TEST_F(AsciiExportTest, AFixedFieldExportStoppedHalfWaySaysTheColumnFileWaits) {
    ASSERT_EQ(Export(dir / "new.dat", 0), 1);
    const std::string newData = test::FileText(dir / "new.dat");
    fs::remove(dir / "new.dat");
    fs::remove(dir / "new.col");
    for (const bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swaps" : "no swaps");
        test::WriteText(dir / "out.dat", "older data\r\n");
        test::WriteText(dir / "out.col", "older columns\r\n");
        reporter.Clear();
        // The set's record and the data file go in; the column file and every rename after fail.
        test::InjectRenameFaults(swaps, {2, test::kForGood});
        EXPECT_EQ(Export(dir / "out.dat", 0), 0);
        test::ClearInjectedFailures();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{ColumnFileWaitsText(EIO)});
        EXPECT_EQ(test::FileText(dir / "out.dat"), newData);
        EXPECT_EQ(test::FileText(dir / "out.col"), "older columns\r\n");
        SweepSaveLeftovers(dir.Path());
        EXPECT_EQ(test::FileText(dir / "out.dat"), newData);
        EXPECT_EQ(test::FileText(dir / "out.col")
                      .rfind("Column information for ASCII Text "
                             "fixed-field file: ",
                             0),
                  0u);
        EXPECT_NE(test::FileText(dir / "out.col").find("out.dat"), std::string::npos);
        EXPECT_EQ(FilesIn(dir.Path()).size(), 3u) << "out.dat, out.col and the private folder";
    }
}

// The texts of the second variable of a two-case export, as a reader of its format finds them.
std::vector<std::string> SecondVariableTexts(const std::string& ext, const fs::path& path) {
    std::vector<std::string> out;
    if (ext == "csv" || ext == "dat") {
        for (const std::string& line : test::CrLfLines(test::FileText(path))) {
            if (line.empty()) continue;
            if (ext == "dat") {
                out.push_back(line.substr(line.size() - 1));  // the last column
                continue;
            }
            std::string field = test::SplitAt(line, ',').at(1);
            field.erase(std::remove(field.begin(), field.end(), '"'), field.end());
            out.push_back(field);
        }
    } else if (ext == "dbf") {
        const test::DbfFile d = test::ReadDbf(test::FileBytes(path));
        EXPECT_EQ(d.problem, "");
        for (std::size_t r = 0; r < d.rows.size(); ++r) out.push_back(d.Field(r, 1));
    } else if (ext == "xls") {
        std::string why;
        const auto book = test::ReadCompoundStream(test::FileBytes(path), "Book", &why);
        EXPECT_EQ(why, "");
        // LABEL cells of column 1 below the names row.
        for (const test::BiffRec& r : test::BiffRecords(book))
            if (r.type == 0x0204 && test::U16At(r.data, 0) > 0 && test::U16At(r.data, 2) == 1)
                out.emplace_back(r.data.begin() + 8, r.data.begin() + 8 + test::U16At(r.data, 6));
    } else if (ext == "por") {
        const test::PorFile p = test::ReadPortable(test::FileText(path));
        EXPECT_EQ(p.problem, "");
        for (const auto& c : p.cases) out.push_back(c.at(1).text);
    }
    return out;
}

// A text or date variable whose stored width is below 1 (a damaged descriptor; -32768 is what
// a width past 32767 reads as) has no value the store can read: every export says so, naming
// the variable, and the file it would replace stays as it was. Width 1, the smallest a text
// takes, exports like any other.
TEST_F(AsciiExportTest, ATextWidthBelowOneIsSaidAndTheOlderFileKept) {
    struct Row {
        const char* name;
        StorageKind kind;
        std::int32_t width;
        const char* said;  // nullptr: exported
    };
    const Row rows[] = {
        {"text of width 1", StorageKind::FixedText, 1, nullptr},
        {"text of width 0", StorageKind::FixedText, 0,
         "Variable NAME has a text width of 0 characters -- file may be damaged. Nothing was "
         "exported."},
        {"date of width -3", StorageKind::DateText, -3,
         "Variable BORN has a text width of -3 characters -- file may be damaged. Nothing was "
         "exported."},
        {"text of width -32768", StorageKind::FixedText, -32768,
         "Variable NAME has a text width of -32768 characters -- file may be damaged. Nothing "
         "was exported."},
    };
    for (const Row& r : rows) {
        for (const char* ext : {"dat", "csv", "dbf", "xls", "por"}) {
            SCOPED_TRACE(std::string(r.name) + ", ." + ext);
            DataSetFile g;
            const bool text = r.kind == StorageKind::FixedText;
            test::MakeExportData(
                g,
                {test::Numeric("CODE", StorageKind::Code8, 0, 0, 99, {"12", "7"}),
                 text ? (r.width == 1 ? test::Text("NAME", r.kind, 1, {"A", "B"})
                                      : test::Text("NAME", r.kind, 4, {"Ann", "Bob"}))
                      : test::Text("BORN", r.kind, 10, {"02/28/1900", ""}, 1)},
                2);
            // The descriptor's width field (offset 8) of variable 2.
            std::uint8_t raw[VarRecord::kBytes];
            ReadFixedRecord(g, kDescriptorArea, 2, raw);
            le::PutI32(raw + 8, r.width);
            PutFixedRecord(g, kDescriptorArea, raw, 2);
            const fs::path target = dir / (std::string("w.") + ext);
            test::WriteText(target, "older");
            reporter.Clear();
            if (!r.said) {
                EXPECT_EQ(RunExport(ExportFormatOf(ext), g, target, nullptr), 1);
                for (const std::string& t : reporter.Texts())
                    EXPECT_EQ(t.find("may be damaged"), std::string::npos) << t;
                EXPECT_EQ(SecondVariableTexts(ext, target), (std::vector<std::string>{"A", "B"}));
                fs::remove(target);
                fs::remove(dir / "w.col");
                continue;
            }
            EXPECT_EQ(RunExport(ExportFormatOf(ext), g, target, nullptr), 0);
            ASSERT_FALSE(reporter.Texts().empty());
            EXPECT_EQ(reporter.Texts().front(), r.said);
            EXPECT_EQ(test::FileText(target), "older");
            EXPECT_FALSE(fs::exists(dir / "w.col"));
            fs::remove(target);
        }
    }
}

}  // namespace
}  // namespace tb
