// Survey/test files: the settings travel in a private ".ss4" copy, and Save writes the
// settings and the blanked response master ".tbr" beside the data set.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "DocumentFixture.h"
#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/RemoteEntryCopy.h"
#include "shell/SaveReport.h"
#include "support/CrashRun.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace tb::test {

namespace {

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under a folder, links as links, with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).string();
        files[name] = e.is_symlink()        ? "link to " + fs::read_symlink(e.path()).string()
                      : e.is_regular_file() ? TextOf(e.path())
                                            : std::string("(folder)");
    }
    return files;
}

class SurveyTest : public DocumentTest {
protected:
    void OpenSurvey() {
        AllowSurveyFiles();
        DataSetShape def;
        def.version = 104;
        MakeDataSet(data, def);
        std::ofstream(CompanionPath(data, "SS4"), std::ios::binary) << "SETTINGS";
        Open(data);
    }
    // A value of the response master, read as the data set it is.
    float MasterValue(int var, int p) {
        DataSetFile master;
        EXPECT_TRUE(master.file.Open(CompanionPath(data, "tbr"), BinFile::Mode::Read));
        EXPECT_EQ(master.ReadHeader(), 0);
        return ReadFloat(master, var, p);
    }
};

TEST_F(SurveyTest, SettingsMoveToAPrivateCopyThatCloseDeletes) {
    OpenSurvey();
    EXPECT_THAT(surveyLog.calls, ElementsAre("load STATES.SS4", "close", "use ss4"));
    const std::vector<std::string> temps = TempFiles();
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_THAT(temps[0], StartsWith("ss4"));
    EXPECT_THAT(temps[1], StartsWith("tb4"));
    EXPECT_EQ(TextOf(dir / "tmp" / temps[0]), "SETTINGS");
    doc.DeleteContents();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(surveyLog.calls.back(), "close");
}

TEST_F(SurveyTest, SaveWritesTheSettingsAndABlankedResponseMaster) {
    for (int entryType : {0, 2}) {
        SCOPED_TRACE(entryType);
        surveyLog.entryType = entryType;
        OpenSurvey();
        WriteFloat(doc.dataSet, 1, 2, 77.0f);
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        reporter.Clear();
        EXPECT_EQ(TextOf(CompanionPath(data, "ss4")), "SETTINGS");
        EXPECT_TRUE(IsMissing(MasterValue(1, 1)) == (entryType != 2));
        EXPECT_EQ(MasterValue(1, 2), 77.0f);
        EXPECT_EQ(MasterValue(2, 1), entryType == 2 ? ValueOf(2, 1) : kMissing);
        fs::remove(CompanionPath(data, "ss4"));
        fs::remove(CompanionPath(data, "tbr"));
    }
}

// A link planted at a companion is refused by name before anything is written.
TEST_F(SurveyTest, SaveRefusesALinkAtACompanion) {
    for (const char* ext : {"tbr", "ss4"}) {
        SCOPED_TRACE(ext);
        OpenSurvey();
        WriteFloat(doc.dataSet, 1, 2, 77.0f);
        doc.SetModifiedFlag(true);
        const auto before = ReadBytes(data);
        std::ofstream(dir / "victim", std::ios::binary) << "precious";
        const fs::path link = CompanionPath(data, ext);
        fs::create_symlink(dir / "victim", link);
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), RefusedTargetText(link, Refusal::Link));
        reporter.Clear();
        EXPECT_EQ(TextOf(dir / "victim"), "precious");
        EXPECT_EQ(ReadBytes(data), before);
        EXPECT_TRUE(doc.IsModified());
        fs::remove(link);
        doc.DeleteContents();
    }
    // Save As checks the companions of the new name before the survey code changes.
    OpenSurvey();
    doc.SetModifiedFlag(true);
    fs::create_symlink(dir / "victim", dir / "Poll7.tbr");
    ui.answers = {dir / "Poll7.tb4"};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), RefusedTargetText(dir / "Poll7.tbr", Refusal::Link));
    EXPECT_EQ(TextOf(dir / "victim"), "precious");
    EXPECT_FALSE(fs::exists(dir / "Poll7.tb4"));
    for (const std::string& call : surveyLog.calls) EXPECT_THAT(call, Not(StartsWith("code")));
}

// A survey opened through a link to its data set (a desktop shortcut): however the link is
// made, the set is the one in the data set's folder. It opens without a word, with the
// settings and notes that lie beside the data set, and Save writes all three files there:
// the link's folder holds the link and nothing else.
TEST_F(SurveyTest, ASurveyOpenedThroughALinkToItsFileIsTheSetInItsFolder) {
    AllowSurveyFiles();
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& poll, const fs::path& desk)> link;
    };
    const std::vector<Case> cases = {
        {"a link elsewhere",
         [](const fs::path& poll, const fs::path& desk) {
             fs::create_symlink(poll, desk / "POLL.tb4");
             return desk / "POLL.tb4";
         }},
        {"a relative link under another name",
         [](const fs::path&, const fs::path& desk) {
             fs::create_symlink("../project/survey/POLL.tb4", desk / "My Poll.tb4");
             return desk / "My Poll.tb4";
         }},
        {"a link to a link",
         [](const fs::path& poll, const fs::path& desk) {
             fs::create_symlink(poll, desk / "hop.tb4");
             fs::create_symlink("hop.tb4", desk / "Umfrage \xC3\xA9t\xC3\xA9.tb4");
             return desk / "Umfrage \xC3\xA9t\xC3\xA9.tb4";
         }},
        {"a link in the survey folder under another name",
         [](const fs::path& poll, const fs::path&) {
             fs::create_symlink(poll.filename(), poll.parent_path() / "Current.tb4");
             return poll.parent_path() / "Current.tb4";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.DeleteContents();
        fs::remove_all(dir / "project");
        fs::remove_all(dir / "desk");
        const fs::path survey = dir / "project" / "survey", desk = dir / "desk";
        fs::create_directories(survey);
        fs::create_directories(desk);
        const fs::path poll = survey / "POLL.tb4";
        DataSetShape def;
        def.version = 104;
        MakeDataSet(poll, def);
        std::ofstream(survey / "POLL.ss4", std::ios::binary) << "SETTINGS";
        std::ofstream(survey / "POLL.rdm", std::ios::binary) << "Notes of the poll";
        const fs::path link = c.link(poll, desk);
        std::vector<std::string> deskBefore = FilesIn(desk);

        reporter.Clear();
        surveyLog.calls.clear();
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(doc.OpenDocumentFile(link)) << reporter.Last();
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        ASSERT_FALSE(surveyLog.calls.empty());
        EXPECT_EQ(surveyLog.calls[0], "load POLL.ss4");
        EXPECT_EQ(doc.notesText, "Notes of the poll");
        EXPECT_EQ(doc.filePath, link);  // the name the user knows it by
        EXPECT_EQ(doc.title, link.filename().string());

        WriteFloat(doc.dataSet, 1, 2, 77.0f);
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        std::vector<std::string> surveyFiles = {"POLL.rdm", "POLL.ss4", "POLL.tb4", "POLL.tbr"};
        if (link.parent_path() == survey) surveyFiles.insert(surveyFiles.begin(), "Current.tb4");
        EXPECT_EQ(FilesIn(survey), surveyFiles);
        EXPECT_EQ(FilesIn(desk), deskBefore);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(poll)));
        EXPECT_EQ(TextOf(survey / "POLL.ss4"), "SETTINGS");
        DataSetFile saved, master;
        ASSERT_TRUE(saved.file.Open(poll, BinFile::Mode::Read));
        ASSERT_EQ(saved.ReadHeader(), 0);
        EXPECT_EQ(ReadFloat(saved, 1, 2), 77.0f);
        ASSERT_TRUE(master.file.Open(survey / "POLL.tbr", BinFile::Mode::Read));
        ASSERT_EQ(master.ReadHeader(), 0);
        EXPECT_EQ(ReadFloat(master, 1, 2), 77.0f);
        EXPECT_TRUE(IsMissing(ReadFloat(master, 1, 1)));
        // The notes go back beside the data set too.
        doc.notesText = "Notes, changed";
        EXPECT_TRUE(doc.SaveNotes());
        EXPECT_EQ(TextOf(survey / "POLL.rdm"), "Notes, changed");
        EXPECT_EQ(FilesIn(desk), deskBefore);
    }
}

// A saved survey/test file whose three files stand on disk, and edits of the data set and of
// the settings waiting to be saved over them.
class SurveySaveTest : public SurveyTest {
protected:
    struct Three {
        std::vector<std::uint8_t> tb4, ss4, tbr;
        bool operator==(const Three&) const = default;
    };
    Three OnDisk() {
        return {ReadBytes(data), ReadBytes(CompanionPath(data, "ss4")),
                ReadBytes(CompanionPath(data, "tbr"))};
    }
    void SetUp() override {
        OpenSurvey();
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        ASSERT_EQ(reporter.Last(), docmsg::kFileSaved);
        fs::remove(dir / "STATES.SS4");
        old = OnDisk();
        Edit();
    }
    // Edits the data set and its settings in the open document, to be saved over the old three.
    void Edit() {
        WriteFloat(doc.dataSet, 1, 2, 77.0f);
        ASSERT_EQ(doc.dataSet.WriteHeader(), 0);
        edited = WorkBytes();
        ASSERT_NE(edited, old.tb4);
        // The settings' working copy (the key of set records may lie beside it).
        const std::vector<std::string> temps = TempFiles();
        const auto ss4 = std::find_if(temps.begin(), temps.end(), [](const std::string& name) {
            return name.rfind("ss4", 0) == 0;
        });
        ASSERT_NE(ss4, temps.end());
        std::ofstream(dir / "tmp" / *ss4, std::ios::binary) << "SETTINGS, CHANGED";
        doc.SetModifiedFlag(true);
        reporter.Clear();
    }
    void PutBackTheOldFiles() {
        WriteBytes(data, old.tb4);
        WriteBytes(CompanionPath(data, "ss4"), old.ss4);
        WriteBytes(CompanionPath(data, "tbr"), old.tbr);
        // The test's own reset, and the saves of its children, are no other program's change:
        // the document compares nothing with what it read before.
        doc.LetGoOfSourceFile();
        doc.SetModifiedFlag(true);
    }
    // The three new files: the edited data set, the changed settings, and a response master
    // that has the edit and a blank first case.
    void ExpectTheNewFiles() {
        EXPECT_EQ(ReadBytes(data), edited);
        EXPECT_EQ(TextOf(CompanionPath(data, "ss4")), "SETTINGS, CHANGED");
        EXPECT_EQ(MasterValue(1, 2), 77.0f);
        EXPECT_TRUE(IsMissing(MasterValue(1, 1)));
    }
    // Saves in a child ended at each file-changing call in turn, with `before` ahead of each
    // run and `after` (true: the new three stand) after each kill: enough calls reached, and
    // some kills finished forward.
    void KilledAtEveryCall(const std::function<void()>& before, const std::function<void()>& save,
                           const std::function<bool()>& after) {
        int killed = 0, finished = 0;
        for (long call = 0; call < 200; ++call) {
            SCOPED_TRACE(call);
            before();
            const int status = RunEndedAt(call, save);
            if (status == 0) break;
            ASSERT_EQ(status, BinFile::kCrashExitCode);
            ++killed;
            if (after()) ++finished;
        }
        EXPECT_GE(killed, 15);
        EXPECT_GE(finished, 3);  // killed while swapping: the sweep finished the save
        PutBackTheOldFiles();    // the last run saved
    }
    Three old;
    std::vector<std::uint8_t> edited;
};

// A full disk or a read-only folder at any step of the save before a file is replaced: the
// three old files stay together, nothing is left beside them, the message names the cause and
// says so, and once the fault is gone the save writes all three.
TEST_F(SurveySaveTest, SaveFailingAtAnyWriteLeavesTheThreeOldFilesAndSaysWhy) {
    struct Case {
        const char* name;
        int code;
        std::function<void(int after)> inject;
    };
    const std::vector<Case> cases = {
        // The first write is the header into the working copy, which is not the save's.
        {"full disk", ENOSPC, [](int after) { BinFile::InjectWriteFailureAfter(after + 1); }},
        {"read-only file system", EROFS,
         [](int after) { InjectReplaceFailure(ReplaceStep::Create, EROFS, after); }},
    };
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 40; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            reporter.Clear();
            c.inject(after);
            doc.OnFileSave();
            ClearInjectedFailures();
            if (reporter.Last() == docmsg::kFileSaved) break;
            ++failures;
            EXPECT_THAT(reporter.Texts(), ElementsAre(SetKeptOldText({c.code, std::strerror(c.code)})));
            EXPECT_TRUE(doc.IsModified());
            EXPECT_TRUE(OnDisk() == old);
            EXPECT_THAT(FilesIn(dir.Path()),
                        ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));
        }
        // Three new files, and the set's record for the creates.
        EXPECT_GE(failures, 3) << c.name;
        EXPECT_FALSE(doc.IsModified());
        ExpectTheNewFiles();
        PutBackTheOldFiles();
    }
}

// A file of the survey that cannot be read (made write-only by its owner, so that no stopped
// save of it could be told back or forward), or no room for the records' first key: the save
// names the file or the real cause before anything is renamed, the three old files stay
// together and nothing is left beside them; then the save goes through.
TEST_F(SurveySaveTest, SaveRefusedForAnUnreadableFileOrNoRoomForTheKeySaysWhy) {
    const fs::path keyFolder = dir.Path().string() + "-keys";
    struct Case {
        const char* name;
        std::function<void()> inject;
        std::vector<std::string> says, never;
    };
    const std::vector<Case> cases = {
        {"data set unreadable",
         [] { InjectReplaceFailure(ReplaceStep::ReadOld, EACCES); },
         {"Cause: the file " + PathText(data) + " cannot be read (" + std::strerror(EACCES) + ")"},
         {"permission to write"}},
        {"no room for the first key",
         [&] {
             fs::remove_all(keyFolder);
             fs::remove(dir / "tmp" / std::string(kSaveRecordKeyName));
             SetSaveRecordKeyFolder(keyFolder);
             InjectReplaceFailure(ReplaceStep::KeyWrite, ENOSPC);
         },
         {"Cause: no space left on the disk.", "None of the files was replaced"},
         {"no private folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        c.inject();
        doc.OnFileSave();
        ClearInjectedFailures();
        ASSERT_EQ(reporter.Texts().size(), 1u);
        for (const std::string& s : c.says) EXPECT_THAT(reporter.Last(), HasSubstr(s));
        for (const std::string& s : c.never) EXPECT_THAT(reporter.Last(), Not(HasSubstr(s)));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(OnDisk() == old);
        EXPECT_THAT(FilesIn(dir.Path()),
                    ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));

        reporter.Clear();
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        ExpectTheNewFiles();
        PutBackTheOldFiles();
    }
    SetSaveRecordKeyFolder({});
    fs::remove_all(keyFolder);
}

// The save failing at every rename, with a second failure on the way back or for good, on a
// file system with swaps and on one that refuses them: the message says which three the user
// has, and once the folder is swept (as opening a file there does) those three stand. Renames
// count from the set's record (0), then each file put in (1 to 3), then each step back or
// forward.
TEST_F(SurveySaveTest, SaveFailingAtEveryRenameSaysWhichThreeTheUserHas) {
    enum Has { Old, New, Pending };
    struct Case {
        bool swaps;
        std::vector<int> failing;
        Has has;
        std::string saved = {}, waiting = {};  // Pending: the files in place, and those still waiting
    };
    const std::string tb4 = "\"STATES.tb4\"", ss4 = "\"STATES.ss4\"", tbr = "\"STATES.tbr\"";
    const std::vector<Case> cases = {
        {true, {0}, Old},
        {true, {1}, Old},
        {true, {2}, Old},
        {true, {3}, Old},
        {true, {2, 3}, New},
        {true, {3, 5}, New},
        {true, {1, kForGood}, Old},
        {true, {2, kForGood}, Pending, tb4 + " is", ss4 + " and " + tbr},
        {true, {3, kForGood}, Pending, tb4 + " and " + ss4 + " are", tbr},
        {false, {0}, Old},
        {false, {1}, Old},
        {false, {2}, New},
        {false, {3}, New},
        {false, {2, 3}, Pending, tb4 + " and " + tbr + " are", ss4},
        {false, {3, 4}, Pending, tb4 + " and " + ss4 + " are", tbr},
        {false, {1, kForGood}, Old},
        {false, {2, kForGood}, Pending, tb4 + " is", ss4 + " and " + tbr},
        // A rename carried out though said to have failed counts as done: the record, each file
        // put in, each step back, each step forward.
        {true, {Done(0)}, New},
        {true, {Done(1)}, New},
        {true, {Done(2)}, New},
        {true, {Done(3)}, New},
        {true, {3, Done(4)}, Old},
        {true, {3, Done(5)}, Old},
        {true, {3, 4, Done(5)}, New},
        {false, {Done(0)}, New},
        {false, {Done(1)}, New},
        {false, {Done(2)}, New},
        {false, {Done(3)}, New},
        {false, {2, Done(3)}, New},
        {false, {2, 3, Done(4)}, Pending, tb4 + " and " + tbr + " are", ss4},
    };
    const std::string oldEnd = "None of the files was replaced: the old ones are as they were.";
    const std::string pendingEnd =
        " in place the next time it opens or saves a file in that folder: the saved version "
        "then replaces the old one as a whole.  Your changes also stay open here: save again, "
        "or use Save As to keep them on a different disk.";
    for (const Case& c : cases) {
        SCOPED_TRACE(RenameFaultsName(c.swaps, c.failing));
        reporter.Clear();
        InjectRenameFaults(c.swaps, c.failing);
        doc.OnFileSave();
        ClearInjectedFailures();
        ASSERT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
        const std::string said = reporter.Last();
        switch (c.has) {
            case Old:
                EXPECT_THAT(said, StartsWith("Save operation failed"));
                EXPECT_THAT(said, EndsWith(oldEnd));
                EXPECT_TRUE(OnDisk() == old);
                EXPECT_TRUE(doc.IsModified());
                break;
            case New:
                EXPECT_EQ(said, docmsg::kFileSaved);
                ExpectTheNewFiles();
                EXPECT_FALSE(doc.IsModified());
                break;
            case Pending: {
                const bool one = c.waiting.find(" and ") == std::string::npos;
                EXPECT_EQ(said, "The save could not be finished: " + c.saved + " saved, but " +
                                    c.waiting + " could not be put in place yet." + CauseLine(EIO) +
                                    "\r\n\r\nThe new " + (one ? "file waits" : "files wait") +
                                    " beside the old, and Tabulor puts " + (one ? "it" : "them") +
                                    pendingEnd);
                EXPECT_EQ(ReadBytes(data), edited);  // the data set is always among those in
                EXPECT_TRUE(doc.IsModified());
                break;
            }
        }
        SweepSaveLeftovers(dir.Path());
        EXPECT_THAT(FilesIn(dir.Path()),
                    ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));
        if (c.has == Old)
            EXPECT_TRUE(OnDisk() == old);
        else
            ExpectTheNewFiles();
        PutBackTheOldFiles();
    }
}

// Save killed at any file-changing call: once the folder is swept, as opening a file there
// does, the three files are all old or all new, and nothing else is left.
TEST_F(SurveySaveTest, SaveKilledAtAnyCallLeavesTheOldThreeOrTheNewThree) {
    KilledAtEveryCall([] {}, [this] { doc.OnFileSave(); },
                      [this] {
                          SweepSaveLeftovers(dir.Path());
                          EXPECT_THAT(FilesIn(dir.Path()),
                                      ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));
                          const bool isNew = !(OnDisk() == old);
                          if (isNew) ExpectTheNewFiles();
                          PutBackTheOldFiles();
                          return isNew;
                      });
}

// The data set opened through a link from another folder: the set is saved in the folder the
// link leads to. A save stopped once the data set went in (said Pending, or killed at any
// call), with swaps and without, is whole after the next open through the link: the new three
// whenever one was in, nothing beside them, nothing beside the link, and no word of records
// kept.
TEST_F(SurveySaveTest, ASaveThroughALinkStoppedHalfWayIsWholeAfterTheNextOpenThroughIt) {
    doc.DeleteContents();
    const fs::path real = dir / "real";
    fs::create_directories(real);
    const fs::path link = data;
    for (const char* ext : {"tb4", "ss4", "tbr"})
        fs::rename(CompanionPath(link, ext), CompanionPath(real / "STATES.tb4", ext));
    fs::create_symlink(real / "STATES.tb4", link);
    data = real / "STATES.tb4";  // the set's files, as OnDisk reads them
    const auto openAndEdit = [this, &link] {
        reporter.Clear();
        doc.SetModifiedFlag(false);
        Open(link);
        Edit();
    };
    // The next open through the link leaves the three whole; the old three go back after.
    const auto expectWholeAfterOpen = [&](bool mustBeNew) {
        reporter.Clear();
        doc.SetModifiedFlag(false);  // the changes are given up, not saved again
        EXPECT_TRUE(doc.OpenDocumentFile(link)) << reporter.Last();
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "real", "tmp"));
        EXPECT_THAT(FilesIn(real), ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr"));
        EXPECT_TRUE(fs::is_symlink(link));
        const bool isNew = !(OnDisk() == old);
        if (isNew || mustBeNew) ExpectTheNewFiles();
        PutBackTheOldFiles();
        return isNew;
    };
    for (bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swaps" : "no swaps");
        openAndEdit();
        // The set's record (rename 0), then the data set (1); the rest fail.
        InjectRenameFaults(swaps, {2, kForGood});
        doc.OnFileSave();
        ClearInjectedFailures();
        EXPECT_THAT(reporter.Last(), StartsWith("The save could not be finished: \"STATES.tb4\" "
                                                "is saved, but \"STATES.ss4\" and \"STATES.tbr\""));
        EXPECT_EQ(ReadBytes(data), edited);
        EXPECT_TRUE(OnDisk().ss4 == old.ss4);
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "real", "tmp"));
        expectWholeAfterOpen(true);

        KilledAtEveryCall(
            openAndEdit,
            [this, swaps] {
                if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
                doc.OnFileSave();
            },
            [&] { return expectWholeAfterOpen(false); });
    }
}

// A survey opened through a link inside its project folder ("POLL.tb4", leading to the survey
// in the folder "survey" beside it), its save stopped once the data set went in (said Pending,
// or killed at any call), with swaps and without; then the project folder renamed, or copied.
// Opening through the link in the renamed folder, or in the copy, leaves that folder's three
// whole, the new three whenever one was in, with no word of records kept; opening the copy
// changes nothing of the original, whose own next open finishes it.
TEST_F(SurveySaveTest, ASaveStoppedThenItsProjectRenamedOrCopiedIsWholeAfterTheNextOpen) {
    doc.DeleteContents();
    const fs::path project = dir / "project", renamed = dir / "renamed", copy = dir / "copy";
    fs::create_directories(project / "survey");
    for (const char* ext : {"tb4", "ss4", "tbr"})
        fs::rename(CompanionPath(data, ext), CompanionPath(project / "survey" / "STATES.tb4", ext));
    fs::create_symlink(fs::path("survey") / "STATES.tb4", project / "POLL.tb4");
    const auto use = [this](const fs::path& folder) { data = folder / "survey" / "STATES.tb4"; };
    use(project);
    const auto openAndEdit = [&] {
        use(project);
        reporter.Clear();
        doc.SetModifiedFlag(false);
        Open(project / "POLL.tb4");
        Edit();
    };
    const auto close = [this] {
        doc.SetModifiedFlag(false);  // the changes are given up, not saved again
        doc.DeleteContents();
    };
    // Opens the survey through the link in `folder`: true when the new three stand there.
    const auto wholeAfterOpen = [&](const fs::path& folder, bool mustBeNew) {
        use(folder);
        reporter.Clear();
        EXPECT_TRUE(doc.OpenDocumentFile(folder / "POLL.tb4")) << reporter.Last();
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_THAT(FilesIn(folder), ElementsAre("POLL.tb4", "survey"));
        EXPECT_THAT(FilesIn(folder / "survey"),
                    ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr"));
        const bool isNew = !(OnDisk() == old);
        if (isNew || mustBeNew) ExpectTheNewFiles();
        close();
        return isNew;
    };
    // After a stop: the project renamed and opened there, then named back and put back old.
    const auto renamedThenOpened = [&](bool mustBeNew) {
        close();
        fs::rename(project, renamed);
        const bool isNew = wholeAfterOpen(renamed, mustBeNew);
        fs::rename(renamed, project);
        use(project);
        PutBackTheOldFiles();
        return isNew;
    };
    // After a stop: the project copied and the copy opened; the original keeps every file as
    // it was until it is opened itself, which leaves it as the copy was left.
    const auto copiedThenOpened = [&](bool mustBeNew) {
        close();
        const auto before = Snapshot(project);
        fs::copy(project, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const bool isNew = wholeAfterOpen(copy, mustBeNew);
        EXPECT_EQ(Snapshot(project), before);
        EXPECT_EQ(wholeAfterOpen(project, mustBeNew), isNew);
        fs::remove_all(copy);
        use(project);
        PutBackTheOldFiles();
        return isNew;
    };
    for (bool swaps : {true, false}) {
        for (bool copied : {false, true}) {
            SCOPED_TRACE(std::string(swaps ? "swaps" : "no swaps") +
                         (copied ? ", copied" : ", renamed"));
            const auto after = [&](bool mustBeNew) {
                return copied ? copiedThenOpened(mustBeNew) : renamedThenOpened(mustBeNew);
            };
            openAndEdit();
            // The set's record (rename 0), then the data set (1); the rest fail.
            InjectRenameFaults(swaps, {2, kForGood});
            doc.OnFileSave();
            ClearInjectedFailures();
            EXPECT_THAT(reporter.Last(), StartsWith("The save could not be finished"));
            EXPECT_EQ(ReadBytes(data), edited);
            after(true);

            KilledAtEveryCall(
                openAndEdit,
                [this, swaps] {
                    if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
                    doc.OnFileSave();
                },
                [&] { return after(false); });
        }
    }
}

// The user's own key cannot be had ("private" a plain file, or a link, as in a read-only or
// borrowed home). A save stopped between its renames (said Pending, or killed at any call) is
// whole after the next open, and the Pending message says the finish waits only until a
// restart. Once a restart has cleared the temporary folder, the open keeps the record and says
// so, neither promising a finish nor naming another person, and changes no file. With no key
// to be had at all, the save is refused before anything is replaced.
TEST_F(SurveySaveTest, ASaveWithoutTheUsersKeyIsWholeAfterTheNextOpenOrRefused) {
    const fs::path keyFolder = dir.Path().string() + "-keys",
                   elsewhere = dir.Path().string() + "-x";
    const auto wholeAfterOpen = [this] {
        reporter.Clear();
        doc.SetModifiedFlag(false);  // the changes are given up, not saved again
        EXPECT_TRUE(doc.OpenDocumentFile(data)) << reporter.Last();
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_THAT(FilesIn(dir.Path()),
                    ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));
        const bool isNew = !(OnDisk() == old);
        if (isNew) ExpectTheNewFiles();
        PutBackTheOldFiles();
        Edit();
        return isNew;
    };
    const std::string waits =
        "in that folder, unless the computer is restarted first: the saved version then replaces "
        "the old one as a whole.";
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a plain file");
        fs::remove_all(keyFolder);
        fs::remove_all(elsewhere);
        if (link) {
            fs::create_directories(elsewhere);
            fs::create_symlink(elsewhere, keyFolder);
        } else {
            std::ofstream(keyFolder) << "not a folder";
        }
        SetSaveRecordKeyFolder(keyFolder);

        InjectRenameFaults(true, {2, kForGood});
        doc.OnFileSave();
        ClearInjectedFailures();
        EXPECT_THAT(reporter.Last(), ::testing::HasSubstr(waits));
        EXPECT_TRUE(wholeAfterOpen());

        KilledAtEveryCall([] {}, [this] { doc.OnFileSave(); }, wholeAfterOpen);
        Edit();

        // Left Pending, then the temporary folder's key is cleared, as by a restart.
        InjectRenameFaults(true, {2, kForGood});
        doc.OnFileSave();
        ClearInjectedFailures();
        ASSERT_TRUE(fs::remove(dir / "tmp" / std::string(kSaveRecordKeyName)));
        SetSaveRecordKeyFolder(keyFolder);
        std::vector<fs::path> records;
        for (const std::string& name : FilesIn(dir.Path()))
            if (name.rfind(kSaveSetPrefix, 0) == 0) records.push_back(dir / name);
        ASSERT_EQ(records.size(), 1u);
        const Three before = OnDisk();
        const auto names = FilesIn(dir.Path());
        reporter.Clear();
        doc.SetModifiedFlag(false);
        EXPECT_TRUE(doc.OpenDocumentFile(data));
        EXPECT_THAT(reporter.Texts(), ElementsAre(UnsureSetRecordsText(dir.Path(), records)));
        EXPECT_THAT(reporter.Texts()[0], Not(::testing::HasSubstr("another person")));
        EXPECT_THAT(reporter.Texts()[0], Not(::testing::HasSubstr("puts")));
        EXPECT_TRUE(OnDisk() == before);
        EXPECT_EQ(FilesIn(dir.Path()), names);
        for (const std::string& name : names)
            if (name.rfind(".tabulor-", 0) == 0) fs::remove(dir / name);
        PutBackTheOldFiles();
        Edit();
    }

    // No key at all: the temporary folder cannot be used either.
    std::ofstream(dir.Path().string() + "-tmp") << "not a folder";
    SetPrivateTempDirForTesting(dir.Path().string() + "-tmp");
    SetSaveRecordKeyFolder(keyFolder);
    reporter.Clear();
    doc.OnFileSave();
    SetPrivateTempDirForTesting(dir / "tmp");
    fs::remove(dir.Path().string() + "-tmp");
    fs::remove_all(elsewhere);
    EXPECT_THAT(reporter.Texts(),
                ElementsAre(SetKeptOldText(
                    {ENOKEY,
                     "no private folder could hold the key that lets Tabulor finish a "
                     "save stopped half-way"})));
    EXPECT_TRUE(OnDisk() == old);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.ss4", "STATES.tb4", "STATES.tbr", "tmp"));
}

TEST_F(SurveyTest, SaveAsOfARepairedSurveyFileOffersTheSurveyFolderAndNewCode) {
    OpenSurvey();
    doc.dataSet.needsNewName = 1;
    doc.SetModifiedFlag(true);
    const fs::path target = dir / "Poll7.tb4";
    ui.answers = {target};
    doc.OnFileSaveAs();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].title, "Save New Vantrel File");
    EXPECT_EQ(ui.requests[0].proposedName, "Poll7");
    EXPECT_EQ(ui.requests[0].filters[0].first, "Vantrel Files (.tb4, .tbr, .ss4)");
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    const std::string saved = TextOf(dir / "Poll7.ss4");
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[0], 'P');
    EXPECT_EQ(saved.substr(5), "NGS");  // the code took the first five bytes
    EXPECT_TRUE(fs::exists(dir / "Poll7.tbr"));
    EXPECT_EQ(TextOf(CompanionPath(data, "SS4")), "SETTINGS");  // the original is untouched
}

TEST(SurveyFileCode, FirstLetterAndFourBase36Digits) {
    EXPECT_EQ(SurveyFileCode("Poll.tb4", 0), "P0000");
    EXPECT_EQ(SurveyFileCode("Poll.tb4", 35), "P000Z");
    EXPECT_EQ(SurveyFileCode("x", 36 * 36 + 10), "x010A");
    EXPECT_EQ(SurveyFileCode("Q", 1679616LL + 1679615), "QZZZZ");  // modulo 36^4
}

TEST(BlankRemoteEntryCopy, BlanksTheFirstValueOfEveryKind) {
    ScratchDir dir;
    const fs::path path = dir / "master.tb4";
    DataSetShape def;
    def.vars = {{"R"},
                 {"D", StorageKind::Float64},
                 {"C", StorageKind::Code8},
                 {"T", StorageKind::FixedText, 4}};
    MakeDataSet(path, def);
    const auto before = ReadBytes(path);
    ASSERT_EQ(BlankRemoteEntryCopy(path), 0);
    const auto after = ReadBytes(path);
    auto first = [&](int var) { return TablePos(after, var) + 1; };
    EXPECT_EQ(le::U32(&after[first(1)]), kMissingF32Bits);
    EXPECT_EQ(le::U64(&after[first(2)]), kMissingF64Bits);
    EXPECT_EQ(after[first(3)], 0);
    EXPECT_EQ(std::string(after.begin() + first(4), after.begin() + first(4) + 4), "    ");
    // Nothing else changed: the second values are where they were.
    EXPECT_EQ(le::F32(&after[first(1) + 4]), ValueOf(1, 2));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_LE(changed, 4u + 8u + 1u + 4u);
}

TEST(BlankRemoteEntryCopy, RefusesADamagedFile) {
    ScratchDir dir;
    const fs::path path = dir / "master.tb4";
    MakeDataSet(path);
    PatchI32(path, 224, 1 << 29);
    const auto before = ReadBytes(path);
    EXPECT_EQ(BlankRemoteEntryCopy(path), -1);
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace tb::test
