// A survey/test master through the document with the real settings store: open, Save, Save As,
// refusals, and a Save killed at every file-changing call.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DocumentFixture.h"
#include "platform/ReplaceFile.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "support/PeerProgram.h"
#include "support/SurveyMaster.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tb::test {

namespace {

SurveySettingsData Decode(const fs::path& ss4) {
    SurveySettingsData out;
    std::string why;
    EXPECT_TRUE(DecodeSurveySettings(ReadBytes(ss4), out, why)) << why;
    return out;
}

class SurveyDocTest : public DocumentTest {
protected:
    SurveyDocTest() : master(MakeSurveyMaster(dir.Path())) {
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
    }
    SurveySettings& Settings() { return dynamic_cast<SurveySettings&>(*doc.surveySettings); }
    // Changes one question's skips in the working copy, as the skip dialog does.
    void ChangeSkips() {
        const std::vector<SkipRecord> skips = {{0, 7, 8}};
        ASSERT_EQ(Settings().SurveySetVariableSkips(7, skips), 1);
        ASSERT_EQ(Settings().Write(), 1);
        doc.SetModifiedFlag(true);
    }
    float FirstValue(const fs::path& path, int var) {
        DataSetFile f;
        EXPECT_TRUE(f.file.Open(path, BinFile::Mode::Read));
        EXPECT_EQ(f.ReadHeader(), 0);
        return ReadFloat(f, var, 1);
    }

    SurveyMasterFiles master;
};

TEST_F(SurveyDocTest, TheMasterOpensWithItsSettings) {
    Open(master.tb4);
    ASSERT_TRUE(doc.surveySettings);
    EXPECT_EQ(static_cast<SurveySettingsData&>(Settings()), master.settings);
    // The settings work on a private copy, not on the file beside the data set.
    EXPECT_NE(Settings().WorkingFilePath(), master.ss4);
    EXPECT_EQ(ReadBytes(Settings().WorkingFilePath()), ReadBytes(master.ss4));
    EXPECT_EQ(doc.surveySettings->SurveyFolder(), NormalizeSurveyFolder(dir.Path().string()));
}

TEST_F(SurveyDocTest, AMissingOrDamagedSettingsFileIsRefusedAtOpen) {
    const auto sound = ReadBytes(master.ss4);
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string message;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(master.ss4); }, docmsg::kMissingSurveySettings},
        {"negative skip count", [&] { PatchI32(master.ss4, 5136, -7); },
         "is damaged (the skip count -7 does not fit"},
        {"500 omitted", [&] { PatchI32(master.ss4, 5140 + 3 * 20 + 4 + 16, 500); },
         "is damaged (filter 1 omits 500 questions"},
        // Something else under the settings file's name is named with what it is.
        {"a folder",
         [&] {
             fs::remove(master.ss4);
             fs::create_directory(master.ss4);
         },
         "Unable to open file: the .SS4 survey settings file \"" + master.ss4.string() +
             "\" cannot be read.\r\n\r\nCause: a folder stands where the file belongs."},
        {"a pipe",
         [&] {
             fs::remove(master.ss4);
             ASSERT_EQ(::mkfifo(master.ss4.c_str(), 0600), 0);
         },
         "\r\n\r\nCause: it is a pipe, a device or another special file."},
        {"a link to nowhere",
         [&] {
             fs::remove(master.ss4);
             fs::create_symlink(dir / "gone.ss4", master.ss4);
         },
         "\r\n\r\nCause: the link leads nowhere."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(master.ss4);
        WriteBytes(master.ss4, sound);
        c.damage();
        reporter.Clear();
        EXPECT_FALSE(doc.OpenDocumentFile(master.tb4));
        EXPECT_THAT(reporter.Last(), HasSubstr(c.message));
        EXPECT_EQ(doc.dataSet.open, 0);
        EXPECT_FALSE(doc.surveySettings);
        EXPECT_TRUE(TempFiles().empty());
    }
}

TEST_F(SurveyDocTest, SaveWritesTheSettingsAndTheResponseMaster) {
    for (int entryType : {0, 2}) {
        SCOPED_TRACE(entryType);
        SurveySettingsData s = master.settings;
        s.block.entryType = entryType;
        std::vector<std::uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(EncodeSurveySettings(s, bytes, why));
        WriteBytes(master.ss4, bytes);
        fs::remove(CompanionPath(master.tb4, "tbr"));
        Open(master.tb4);
        ChangeSkips();
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        reporter.Clear();
        EXPECT_EQ(ReadBytes(master.ss4), ReadBytes(Settings().WorkingFilePath()));
        EXPECT_EQ(Decode(master.ss4), static_cast<SurveySettingsData&>(Settings()));
        EXPECT_EQ(Decode(master.ss4).skips.back(), (SkipRecord{0, 7, 8}));
        // The response master is the data set, its first values blanked unless a study.
        const fs::path tbr = CompanionPath(master.tb4, "tbr");
        const float first = FirstValue(tbr, 1);
        if (entryType == 2)
            EXPECT_EQ(first, SurveyMasterQuestions()[0].answer);
        else
            EXPECT_EQ(first, kMissing);
        doc.DeleteContents();
    }
}

TEST_F(SurveyDocTest, SaveAsGivesANewCodeAndLeavesTheOldSetAsItWas) {
    Open(master.tb4);
    ChangeSkips();
    const auto oldTb4 = ReadBytes(master.tb4);
    const auto oldSs4 = ReadBytes(master.ss4);
    ui.answers = {dir / "Quiz.tb4"};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    const SurveySettingsData saved = Decode(dir / "Quiz.ss4");
    const std::string& code = saved.block.surveyCode;
    ASSERT_EQ(code.size(), 5u);
    EXPECT_EQ(code[0], 'Q');
    for (char c : code.substr(1)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'Z')) << c;
    EXPECT_EQ(saved.block.surveyCodeGiven, 1);
    EXPECT_EQ(saved.skips.back(), (SkipRecord{0, 7, 8}));
    EXPECT_TRUE(fs::exists(dir / "Quiz.tbr"));
    EXPECT_EQ(ReadBytes(master.tb4), oldTb4);
    EXPECT_EQ(ReadBytes(master.ss4), oldSs4);
    EXPECT_FALSE(fs::exists(CompanionPath(master.tb4, "tbr")));
}

// A code that cannot be written stops Save As before any file of the new set exists.
TEST_F(SurveyDocTest, SaveAsStopsWhenTheCodeCannotBeWritten) {
    Open(master.tb4);
    doc.SetModifiedFlag(true);
    const auto workBefore = ReadBytes(Settings().WorkingFilePath());
    ui.answers = {dir / "Quiz.tb4"};
    BinFile::InjectWriteFailureAfter(0);
    doc.OnFileSaveAs();
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), docmsg::kSurveyCodeNotWritten);
    for (const char* name : {"Quiz.tb4", "Quiz.ss4", "Quiz.tbr", "Quiz.rdm"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(doc.dataSet.sourcePath, master.tb4);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Settings().block.surveyCode, "P1A2B");
    EXPECT_EQ(ReadBytes(Settings().WorkingFilePath()), workBefore);
}

// Save runs in a child that ends at its n-th file-changing call, as a kill would end it.
int SaveEndedAt(CTabulorDoc& doc, long call) {
    const pid_t child = ::fork();
    if (child == 0) {
        BinFile::InjectCrashAt(call);
        doc.OnFileSave();
        ::_exit(0);  // no destructor may delete the shared working copies
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SurveyDocTest, SaveKilledAtAnyMomentLeavesEveryFileOfTheSetWhole) {
    Open(master.tb4);
    ChangeSkips();
    WriteFloat(doc.dataSet, 2, 1, 9.0f);
    const fs::path tbr = CompanionPath(master.tb4, "tbr");
    const auto oldTb4 = ReadBytes(master.tb4);
    const auto oldSs4 = ReadBytes(master.ss4);
    // The new set, as a whole save writes it.
    doc.OnFileSave();
    ASSERT_EQ(reporter.Last(), docmsg::kFileSaved);
    const auto newTb4 = ReadBytes(master.tb4), newSs4 = ReadBytes(master.ss4),
               newTbr = ReadBytes(tbr);
    ASSERT_NE(newTb4, oldTb4);
    ASSERT_NE(newSs4, oldSs4);
    int killed = 0;
    for (long call = 0; call < 200; ++call) {
        SCOPED_TRACE(call);
        WriteBytes(master.tb4, oldTb4);
        WriteBytes(master.ss4, oldSs4);
        fs::remove(tbr);
        // The test's own reset is no other program's change to ask about.
        doc.LetGoOfSourceFile();
        doc.SetModifiedFlag(true);
        const int status = SaveEndedAt(doc, call);
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        const auto tb4 = ReadBytes(master.tb4), ss4 = ReadBytes(master.ss4);
        EXPECT_TRUE(tb4 == oldTb4 || tb4 == newTb4);
        EXPECT_TRUE(ss4 == oldSs4 || ss4 == newSs4);
        EXPECT_TRUE(!fs::exists(tbr) || ReadBytes(tbr) == newTbr);
    }
    EXPECT_GE(killed, 12);  // three replaces of four or more calls each
}

// Two programs on one survey/test set. A second program that sees this one's marks is told at
// open. One that cannot see them (another temporary folder: another login, a sandbox) opens
// the set without a word and saves it with its settings changed; this program's save then asks,
// naming the files that changed. No keeps the other's three files as it saved them; Yes
// replaces them with this program's. A set whose settings file alone was replaced by another
// program names that file alone.
TEST_F(SurveyDocTest, ASetAnotherProgramChangedIsNotReplacedWithoutAsking) {
    const fs::path tbr = CompanionPath(master.tb4, "tbr");
    {
        Open(master.tb4);
        PeerProgram peer;
        peer.Do("answer no");
        const auto said = peer.Do("open " + master.tb4.string());
        EXPECT_EQ(PeerProgram::Result(said), 0);
        EXPECT_THAT(PeerProgram::Words(said),
                    ::testing::ElementsAre(PeerAsks(docmsg::InUseAtOpenText("\"POLL.tb4\""))));
        doc.CloseDataSet();
    }
    const fs::path otherMarks = dir.Path().string() + "-other-marks";
    const auto tb4Before = ReadBytes(master.tb4), ss4Before = ReadBytes(master.ss4);
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        WriteBytes(master.tb4, tb4Before);
        WriteBytes(master.ss4, ss4Before);
        fs::remove(tbr);
        Open(master.tb4);
        PeerProgram peer(otherMarks);
        const auto opened = peer.Do("open " + master.tb4.string());
        EXPECT_EQ(PeerProgram::Result(opened), 1);
        EXPECT_TRUE(PeerProgram::Words(opened).empty());
        EXPECT_EQ(PeerProgram::Result(peer.Do("skips")), 1);
        EXPECT_EQ(PeerProgram::Result(peer.Do("set 2 1 4")), 1);
        EXPECT_THAT(PeerProgram::Words(peer.Do("save")),
                    ::testing::ElementsAre(PeerSays(docmsg::kFileSaved)));
        const auto theirTb4 = ReadBytes(master.tb4), theirSs4 = ReadBytes(master.ss4),
                   theirTbr = ReadBytes(tbr);
        ASSERT_EQ(Decode(master.ss4).skips.back(), (SkipRecord{0, 7, 8}));

        WriteFloat(doc.dataSet, 2, 1, 2.0f);
        doc.SetModifiedFlag(true);
        reporter.Script({answer});
        doc.OnFileSave();
        const std::string question = docmsg::ChangedOnDiskText(
            "\"POLL.tb4\", \"POLL.ss4\" and \"POLL.tbr\"", true, "\"POLL.tb4\"", false);
        if (answer == MsgAnswer::No) {
            EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(question, docmsg::kSaveCancelled));
            EXPECT_EQ(ReadBytes(master.tb4), theirTb4);
            EXPECT_EQ(ReadBytes(master.ss4), theirSs4);
            EXPECT_EQ(ReadBytes(tbr), theirTbr);
            EXPECT_TRUE(doc.IsModified());
        } else {
            EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(question, docmsg::kFileSaved));
            EXPECT_EQ(FirstValue(master.tb4, 2), 2.0f);
            EXPECT_EQ(Decode(master.ss4), master.settings);  // this program's settings
        }
        reporter.Clear();
        doc.CloseDataSet();
    }

    // Only the settings file, replaced by another program: opened by its own path, and
    // through a link to the data set in another folder (a desktop shortcut), whose set's files
    // are those in the survey's folder.
    SurveySettingsData theirs = master.settings;
    theirs.skips.push_back({0, 7, 8});
    std::vector<std::uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(EncodeSurveySettings(theirs, bytes, why)) << why;
    const fs::path desk = dir.Path().string() + "-desk";
    fs::create_directories(desk);
    const fs::path link = desk / "My Poll.tb4";
    fs::create_symlink(master.tb4, link);
    for (const fs::path& opened : {master.tb4, link}) {
        SCOPED_TRACE(opened.string());
        WriteBytes(master.tb4, tb4Before);
        WriteBytes(master.ss4, ss4Before);
        fs::remove(tbr);
        reporter.Clear();
        Open(opened);
        ASSERT_TRUE(reporter.Texts().empty()) << reporter.Last();
        ASSERT_TRUE(ReplaceFile(master.ss4, bytes, &why)) << why;
        WriteFloat(doc.dataSet, 2, 1, 2.0f);
        doc.SetModifiedFlag(true);
        doc.OnFileSave();  // unscripted: the default, No
        EXPECT_THAT(reporter.Texts(),
                    ::testing::ElementsAre(
                        docmsg::ChangedOnDiskText("\"POLL.ss4\"", false, "\"POLL.tb4\"", false),
                        docmsg::kSaveCancelled));
        EXPECT_EQ(ReadBytes(master.ss4), bytes);
        EXPECT_EQ(ReadBytes(master.tb4), tb4Before);
        EXPECT_FALSE(fs::exists(tbr));
        doc.CloseDataSet();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(desk), fs::directory_iterator()), 1);
    fs::remove_all(desk);
}

}  // namespace

// The program's own saves are no change on disk: edit and save over and over (Save, the notes,
// Save As to a new set, Save again), opened directly and through a link to the data set in
// another folder, and no save asks whether to replace what another program changed.
TEST_F(SurveyDocTest, TheProgramsOwnSavesNeverAskAboutChangesOnDisk) {
    const fs::path desk = dir.Path().string() + "-desk";
    fs::create_directories(desk);
    fs::create_symlink(master.tb4, desk / "My Poll.tb4");
    for (const fs::path& opened : {master.tb4, desk / "My Poll.tb4"}) {
        SCOPED_TRACE(opened.string());
        Open(opened);
        ASSERT_TRUE(reporter.Texts().empty()) << reporter.Last();
        const auto save = [&](float value) {
            WriteFloat(doc.dataSet, 2, 1, value);
            doc.SetModifiedFlag(true);
            doc.OnFileSave();  // unscripted: a question would be answered No
            EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(docmsg::kFileSaved));
            EXPECT_FALSE(doc.IsModified());
            reporter.Clear();
        };
        save(2.0f);
        ChangeSkips();
        save(3.0f);
        doc.notesText = "Notes.";
        EXPECT_TRUE(doc.SaveNotes());
        EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
        save(4.0f);
        EXPECT_EQ(FirstValue(master.tb4, 2), 4.0f);
        EXPECT_EQ(Decode(master.ss4).skips.back(), (SkipRecord{0, 7, 8}));
        EXPECT_FALSE(fs::exists(desk / "My Poll.ss4"));
        const fs::path quiz = dir / (opened == master.tb4 ? "Quiz1.tb4" : "Quiz2.tb4");
        ui.answers = {quiz};
        doc.OnFileSaveAs();
        EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(docmsg::kFileSaved));
        reporter.Clear();
        save(5.0f);
        doc.notesText = "More notes.";
        EXPECT_TRUE(doc.SaveNotes());
        save(6.0f);
        EXPECT_EQ(FirstValue(quiz, 2), 6.0f);
        EXPECT_EQ(FirstValue(master.tb4, 2), 4.0f);
        doc.CloseDataSet();
    }
    fs::remove_all(desk);
}

}  // namespace tb::test
