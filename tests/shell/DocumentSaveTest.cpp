// Saving: the working copy replaces the real file whole or not at all; Save As; the question
// before the contents go.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "DocumentFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/SaveReport.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace tb::test {

namespace {

class SaveTest : public DocumentTest {
protected:
    // Opens the data set and changes one value and the description in the working copy.
    void OpenAndEdit(const DataSetShape& def = {}) {
        MakeDataSet(data, def);
        Open(data);
        original = ReadBytes(data);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        WriteFloat(doc.dataSet, 2, 3, 12345.5f);
        doc.dataSet.header.SetDescription("Edited");
        doc.SetModifiedFlag(true);
    }
    // The value and description as a new document reads them from `path`.
    void ExpectEditIn(const fs::path& path) {
        CTabulorDoc other;
        ASSERT_TRUE(other.OpenDocumentFile(path)) << reporter.Last();
        EXPECT_EQ(ReadFloat(other.dataSet, 2, 3), 12345.5f);
        EXPECT_EQ(other.dataSet.header.Description().substr(0, 6), "Edited");
        EXPECT_EQ(ReadFloat(other.dataSet, 1, 3), ValueOf(1, 3));
    }

    // The message of a save that failed for want of disk space.
    static std::string NoSpace() { return SaveFailedText({ENOSPC, ""}); }

    std::vector<std::uint8_t> original;
};

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SaveTest, OpenEditSaveReopenGivesTheEdit) {
    OpenAndEdit();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
    ExpectEditIn(data);

    // The working copy stays in use: a second edit saves as well.
    WriteFloat(doc.dataSet, 1, 1, -4.0f);
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    CTabulorDoc third;
    ASSERT_TRUE(third.OpenDocumentFile(data));
    EXPECT_EQ(ReadFloat(third.dataSet, 1, 1), -4.0f);
}

TEST_F(SaveTest, NewVariableWrittenThroughTheStoreSurvivesSaveAndReopen) {
    MakeDataSet(data);
    Open(data);
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    DataSetFile& f = doc.dataSet;
    const int n = f.header.NumVars() + 1;
    tb::VarSpec def;
    def.record.number = n;
    def.record.kind = static_cast<int>(StorageKind::Float32);
    def.record.width = 1;
    def.name = "SCORE";
    def.description = "Score on the test";
    ASSERT_EQ(PutVariable(f, def), 1) << reporter.Last();
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    const std::vector<float> values = {1.5f, kMissing, 3.0f, 4.25f, -2.0f};
    ASSERT_EQ(PutCaseFloats(f, info, values, 1, 5), 0);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);

    CTabulorDoc other;
    ASSERT_TRUE(other.OpenDocumentFile(data)) << reporter.Last();
    DataSetFile& g = other.dataSet;
    ASSERT_EQ(g.header.NumVars(), n);
    std::string name;
    GetVarName(g, n, name);
    EXPECT_EQ(name, "SCORE");
    ASSERT_EQ(GetVarInfo(g, info, n), 0);
    std::string description;
    GetVarDescription(g, info, description, 200);
    EXPECT_EQ(description, "Score on the test");
    std::vector<float> back(5);
    ASSERT_EQ(GetCaseFloats(g, info, 1, 5, back), 1);
    EXPECT_EQ(back, values);
}

TEST_F(SaveTest, UnmodifiedDocumentSavesNothing) {
    MakeDataSet(data);
    Open(data);
    const auto stamp = fs::last_write_time(data);
    doc.OnFileSave();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(fs::last_write_time(data), stamp);
}

// The copy failing at its first, second and last chunk: the original stays whole, nothing is
// left beside it, the document stays modified, and once the disk recovers the save goes through.
TEST_F(SaveTest, FailedWriteAtAnyPointLeavesTheOriginalWhole) {
    DataSetShape big;
    big.caseCapacity = 200000;  // about 6 MB: the copy takes several chunks
    OpenAndEdit(big);
    ASSERT_GT(original.size(), 5u << 20);
    for (long after : {1, 2, 6}) {
        SCOPED_TRACE(after);
        reporter.Clear();
        BinFile::InjectWriteFailureAfter(after);
        doc.OnFileSave();
        BinFile::InjectWriteFailureAfter(-1);
        EXPECT_EQ(reporter.Last(), NoSpace());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadBytes(data), original);
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
    }
    reporter.Clear();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ExpectEditIn(data);
}

TEST_F(SaveTest, DamagedWorkingCopyNeverReplacesTheOriginal) {
    OpenAndEdit();
    BinFile::InjectWriteFailureAfter(0);  // the header write into the working copy fails
    doc.OnFileSave();
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), docmsg::kWorkingCopyDamaged);
    EXPECT_EQ(doc.dataSet.damaged, 1);
    reporter.Clear();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kWorkingCopyDamaged);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
}

TEST_F(SaveTest, ReadOnlyFolderKeepsTheDocumentModifiedAndTheOriginalIntact) {
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    data = folder / "STATES.tb4";
    OpenAndEdit();
    if (!SetFolderReadOnly(folder, true)) {
        SetFolderReadOnly(folder, false);
        GTEST_SKIP() << "no way to make a read-only folder here";
    }
    doc.OnFileSave();
    SetFolderReadOnly(folder, false);
    // Permissions (or, for the superuser, the immutable flag) refused the new file.
    EXPECT_EQ(reporter.Last(), SaveFailedText({EACCES, ""}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
}

TEST_F(SaveTest, SaveKeepsTheTargetsPermissions) {
    OpenAndEdit();
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    doc.OnFileSave();
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // When the bits cannot be given to the new file, the save goes through and says so.
    WriteFloat(doc.dataSet, 1, 1, 8.0f);
    doc.SetModifiedFlag(true);
    reporter.Clear();
    InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
    doc.OnFileSave();
    InjectReplaceFailure(ReplaceStep::Permissions, 0);
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_EQ(reporter.Entries()[0].text, PermissionsLostText(data, 0640, 0600));
    EXPECT_THAT(reporter.Entries()[0].text, HasSubstr("(rw-r-----): it now has rw-------"));
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(ModeOf(data), 0600u);
}

TEST_F(SaveTest, SaveOverAReadOnlyFileAsksFirstAndKeepsItReadOnly) {
    OpenAndEdit();
    ASSERT_EQ(::chmod(data.c_str(), 0440), 0);
    reporter.Script({MsgAnswer::No});
    doc.OnFileSave();
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "The file " + PathText(data) + " is read-only.  Replace it anyway?");
    EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(reporter.Last(), docmsg::kSaveCancelled);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);

    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(ModeOf(data), 0440u);
    ExpectEditIn(data);
}

// Each cause of a failed save by its error number: on the new file's creation (where a
// read-only file system or a missing permission shows) or on its writing.
TEST_F(SaveTest, FailedSaveNamesItsCause) {
    struct Case {
        const char* name;
        int code;
        bool atCreate;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"full disk", ENOSPC, false, "Cause: no space left on the disk."},
        {"quota", EDQUOT, false, "Cause: no space left in your disk quota."},
        {"no permission", EACCES, true, "Cause: no permission to write the file or its folder."},
        {"read-only file system", EROFS, true, "Cause: the file system is read-only."},
        {"other", EIO, false, "Cause: Input/output error."},
    };
    OpenAndEdit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        if (c.atCreate)
            InjectReplaceFailure(ReplaceStep::Create, c.code);
        else
            BinFile::InjectWriteFailureAfter(1, c.code);  // the header write goes through
        doc.OnFileSave();
        ClearInjectedFailures();
        EXPECT_EQ(reporter.Last(), std::string(docmsg::kSaveFailed) + "\r\n\r\n" + c.cause);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadBytes(data), original);
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
    }
}

// Save runs in a child process that ends at its n-th file-changing call, as a crash or kill
// would end it; its exit status.
int SaveEndedAt(CTabulorDoc& doc, long call) {
    const pid_t child = ::fork();
    if (child == 0) {
        BinFile::InjectCrashAt(call);
        doc.OnFileSave();
        ::_exit(0);  // no destructor may delete the shared working copy
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SaveTest, SaveKilledAtAnyFileChangeLeavesOneWholeVersionAndTheNextSaveClearsUp) {
    OpenAndEdit();
    ASSERT_EQ(doc.dataSet.WriteHeader(), 0);
    const std::vector<std::uint8_t> edited = ReadBytes(doc.dataSet.workFileName);
    ASSERT_NE(edited, original);
    int killed = 0;
    for (long call = 0; call < 100; ++call) {
        SCOPED_TRACE(call);
        const int status = SaveEndedAt(doc, call);
        if (status == 0) break;  // the save ran to its end before that call
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        const std::vector<std::uint8_t> now = ReadBytes(data);
        EXPECT_TRUE(now == original || now == edited) << now.size() << " bytes";
        // The killed child was this document's own save (and the reset below the test's): no
        // other program's change to ask about.
        doc.LetGoOfSourceFile();
        // The next Save in the folder clears up what the killed one left.
        reporter.Clear();
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_EQ(ReadBytes(data), edited);
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
        WriteBytes(data, original);
        doc.LetGoOfSourceFile();
        doc.SetModifiedFlag(true);
    }
    EXPECT_GE(killed, 5);  // create, write, flush, rename, and the calls in between
}

TEST_F(SaveTest, OpeningRemovesLeftoversOfAKilledSaveInItsFolder) {
    MakeDataSet(data);
    WriteBytes(dir / ".tabulor-save-Q1w2E3", {1, 2, 3});
    WriteBytes(dir / ".tabulor-save-x1", {1});  // not a name a save makes
    Open(data);
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre(".tabulor-save-x1", "STATES.tb4", "tmp"));
}

// A link or a non-file planted at the chosen name or at its notes file: Save As refuses it by
// name, writes nothing, and the file a link leads to keeps its bytes.
TEST_F(SaveTest, SaveAsRefusesPlantedLinksAndNonFiles) {
    struct Case {
        const char* name;
        const char* planted;
        bool link;
    };
    const std::vector<Case> cases = {
        {"link at the target", "report.tb4", true},
        {"link at the notes", "report.rdm", true},
        {"folder at the notes", "report.rdm", false},
    };
    OpenAndEdit();
    doc.notesText = "Private notes.";
    const fs::path victim = dir / "victim.cfg";
    const std::vector<std::uint8_t> precious = {'k', 'e', 'y'};
    WriteBytes(victim, precious);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path planted = dir / c.planted;
        if (c.link)
            fs::create_symlink(victim, planted);
        else
            fs::create_directory(planted);
        ui.answers = {dir / "report.tb4"};
        doc.OnFileSaveAs();
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Last(),
                  RefusedTargetText(planted, c.link ? Refusal::Link : Refusal::NotRegular));
        EXPECT_THAT(reporter.Last(), HasSubstr(PathText(planted)));
        EXPECT_EQ(ReadBytes(victim), precious);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.filePath, data);
        EXPECT_EQ(FilesIn(dir.Path()).size(), 4u);  // the data set, tmp, victim and the plant
        fs::remove(planted);
    }
}

// The user opened the data set through a link: Save writes the file it leads to, and the link
// stays.
TEST_F(SaveTest, ADataSetOpenedThroughALinkIsSavedThroughIt) {
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "STATES.tb4";
    MakeDataSet(real);
    fs::create_symlink(real, data);
    Open(data);
    WriteFloat(doc.dataSet, 2, 3, 12345.5f);
    doc.dataSet.header.SetDescription("Edited");
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_TRUE(fs::is_symlink(data));
    ExpectEditIn(real);
}

// The data set's own name became a symbolic link after it was opened: to another file, or to
// the data set itself moved elsewhere (the same file, unchanged). Save refuses it by name as
// Save As does, before any question; nothing is written through the link, the link stays, and
// the document keeps its changes for Save As.
TEST_F(SaveTest, SaveRefusesADataSetWhoseNameBecameALink) {
    struct Case {
        const char* name;
        bool survey;
        bool toItself;  // the link leads to the data set, moved
    };
    const std::vector<Case> cases = {
        {"link to another file", false, false},
        {"link to the data set moved away", false, true},
        {"survey set, link to another file", true, false},
        {"survey set, link to the data set moved away", true, true},
    };
    const fs::path victim = dir / "victim.cfg";
    const fs::path moved = dir / "moved.tb4";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetShape def;
        if (c.survey) {
            AllowSurveyFiles();
            def.version = 104;
            WriteBytes(CompanionPath(data, "ss4"), {'S', 'E', 'T'});
        }
        OpenAndEdit(def);
        reporter.Clear();
        WriteBytes(victim, {'k', 'e', 'y'});
        const fs::path leadsTo = c.toItself ? moved : victim;
        if (c.toItself)
            fs::rename(data, moved);
        else
            fs::remove(data);
        fs::create_symlink(leadsTo, data);
        const auto before = ReadBytes(leadsTo);
        const auto names = FilesIn(dir.Path());

        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(RefusedTargetText(data, Refusal::Link)));
        EXPECT_TRUE(fs::is_symlink(data));
        EXPECT_EQ(fs::read_symlink(data), leadsTo);
        EXPECT_EQ(ReadBytes(leadsTo), before);
        EXPECT_EQ(FilesIn(dir.Path()), names);  // nothing written beside them
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.dataSet.sourcePath, data);

        reporter.Clear();
        doc.CloseDataSet();
        for (const fs::path& p :
             {data, moved, victim, CompanionPath(data, "ss4"), CompanionPath(data, "tbr")})
            fs::remove(p);
    }
}

// Bytes behind the end of the data set's data (a copy tool's padding, say) stay out of the
// working copy, and so out of the saved file.
TEST_F(SaveTest, BytesAfterTheEndOfTheDataStayOutOfTheWorkingCopy) {
    MakeDataSet(data);
    std::vector<std::uint8_t> bytes = ReadBytes(data);
    const std::size_t used = static_cast<std::size_t>(I32At(bytes, 1504)) + 4;
    ASSERT_EQ(used, bytes.size());
    bytes.resize(used + (3 << 20), 0xAB);
    WriteBytes(data, bytes);
    Open(data);
    EXPECT_EQ(fs::file_size(doc.dataSet.workFileName), used);
    EXPECT_EQ(ReadBytes(data), bytes);
    WriteFloat(doc.dataSet, 2, 3, 12345.5f);
    doc.dataSet.header.SetDescription("Edited");
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(fs::file_size(data), used);
    ExpectEditIn(data);
}

TEST_F(SaveTest, SaveAsWritesTheNewFileAndItsNotesAndMovesTheDocument) {
    OpenAndEdit();
    doc.notesText = "Collected in 1990.";
    const fs::path copy = dir / "copy";  // the default extension is added
    ui.answers = {copy};
    doc.OnFileSaveAs();
    const fs::path target = dir / "copy.tb4";
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].title, "Save As");
    EXPECT_EQ(ui.requests[0].defaultExtension, "tb4");
    // The native format first, then the old version and the exports, in these words.
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Tabulor data set (.tb4)", "*.tb4"},
        {"Tabulor 3.x data set (.tb3)", "*.tb3"},
        {"SPSS portable file (.por)", "*.por"},
        {"dBase database file (.dbf)", "*.dbf"},
        {"Excel worksheet file (.xls)", "*.xls"},
        {"ASCII Text comma-separated values (.csv)", "*.csv"},
        {"ASCII Text fixed-field data (.dat)", "*.dat"}};
    EXPECT_EQ(ui.requests[0].filters, filters);
    EXPECT_EQ(ui.requests[0].folder, dir.Path());
    EXPECT_EQ(doc.title, "copy.tb4");
    EXPECT_EQ(doc.filePath, target);
    EXPECT_EQ(doc.dataSet.sourcePath, target);
    EXPECT_TRUE(ui.changes.back().recent);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
    std::ifstream notes(dir / "copy.rdm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "Collected in 1990.");
    ExpectEditIn(target);
}

// A data set saved under a new name, and its notes, get the user's usual bits (0666 less the
// umask), as the exports do; saved again over a file, the file keeps its own bits.
TEST_F(SaveTest, SaveAsGivesNewFilesTheUmasksBitsAndSaveKeepsAFilesOwnBits) {
    OpenAndEdit();
    doc.notesText = "Class data.";
    const ScopedUmask umask(022);
    for (const auto& [mask, bits] : std::vector<std::pair<unsigned, unsigned>>{
             {022, 0644}, {077, 0600}, {027, 0640}}) {
        SCOPED_TRACE(mask);
        const fs::path target = dir / ("class" + std::to_string(mask) + ".tb4");
        umask.Set(mask);
        ui.answers = {target};
        doc.OnFileSaveAs();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_EQ(ModeOf(target), bits);
        EXPECT_EQ(ModeOf(CompanionPath(target, "rdm")), bits);
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        WriteFloat(doc.dataSet, 1, 1, 8.0f);
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_EQ(ModeOf(target), 0604u);
    }
}

// A Save As that fails (a read-only folder, a full disk, a link planted at the name) leaves
// the document on the file that was opened: its title stays, and the next Save writes there.
TEST_F(SaveTest, FailedSaveAsLeavesTheDocumentOnTheOpenedFile) {
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    struct Case {
        const char* name;
        fs::path target;
        std::function<bool()> before;
        std::function<void()> after;
    };
    const fs::path victim = dir / "victim.cfg";
    const std::vector<Case> cases = {
        {"read-only folder", locked / "copy.tb4", [&] { return SetFolderReadOnly(locked, true); },
         [&] { SetFolderReadOnly(locked, false); }},
        {"full disk", dir / "full.tb4",
         [] {
             BinFile::InjectWriteFailureAfter(1);
             return true;
         },
         [] { BinFile::InjectWriteFailureAfter(-1); }},
        {"link at the name", dir / "linked.tb4",
         [&] {
             WriteBytes(victim, {'k'});
             fs::create_symlink(victim, dir / "linked.tb4");
             return true;
         },
         [&] { fs::remove(dir / "linked.tb4"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        OpenAndEdit();
        const std::string title = doc.title;
        ASSERT_EQ(title, "STATES.tb4");
        if (!c.before()) {
            c.after();
            continue;  // no way to make a read-only folder here
        }
        ui.answers = {c.target};
        reporter.Clear();
        doc.OnFileSaveAs();
        c.after();
        EXPECT_NE(reporter.Last(), docmsg::kFileSaved);
        EXPECT_EQ(doc.title, title);
        EXPECT_EQ(doc.filePath, data);
        EXPECT_EQ(doc.dataSet.sourcePath, data);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(fs::exists(c.target) && !fs::is_symlink(c.target));
        reporter.Clear();
        doc.OnFileSave();
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_FALSE(doc.IsModified());
        ExpectEditIn(data);
        doc.CloseDataSet();
    }
}

TEST_F(SaveTest, SaveAsToAnotherFormatOrCancelledChangesNothing) {
    OpenAndEdit();
    ui.answers = {dir / "export.txt", fs::path()};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(),
              "Tabulor cannot save a file of type \".txt\".  Choose one of these types: .tb4, "
              ".tb3, .por, .dbf, .xls, .csv, .dat.");
    EXPECT_EQ(doc.saveAsExtension, "txt");
    reporter.Clear();
    doc.OnFileSaveAs();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(doc.filePath, data);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
}

TEST_F(SaveTest, SaveAsOverASurveyFileAsksFirst) {
    OpenAndEdit();
    const fs::path survey = dir / "poll.tb4";
    DataSetShape def;
    def.version = 104;
    MakeDataSet(survey, def);
    const auto before = ReadBytes(survey);
    reporter.Script({MsgAnswer::No});
    ui.answers = {survey};
    doc.OnFileSaveAs();
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_THAT(reporter.Entries()[0].text,
                HasSubstr("Survey/Test file that is used with Vantrel"));
    EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(reporter.Last(), docmsg::kSaveCancelled);
    EXPECT_EQ(ReadBytes(survey), before);
    EXPECT_EQ(doc.filePath, data);

    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    ui.answers = {survey};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ExpectEditIn(survey);
}

struct QuestionCase {
    const char* name;
    MsgAnswer answer;
    bool proceeds;
    bool saved;
};

TEST_F(SaveTest, SaveModifiedAsksAndActsOnTheAnswer) {
    const std::vector<QuestionCase> cases = {
        {"yes saves", MsgAnswer::Yes, true, true},
        {"no discards", MsgAnswer::No, true, false},
        {"cancel stays", MsgAnswer::Cancel, false, false},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        OpenAndEdit();
        reporter.Script({c.answer});
        EXPECT_EQ(doc.SaveModified(), c.proceeds);
        EXPECT_EQ(reporter.Entries()[0].text, "Save changes to STATES.tb4?");
        EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(ReadBytes(data) != original, c.saved);
        doc.SetModifiedFlag(false);
    }
}

TEST_F(SaveTest, SaveModifiedOfANewDataSetNamesIt) {
    doc.SetModifiedFlag(true);
    reporter.Script({MsgAnswer::No});
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(reporter.Last(), "Save changes to new data set?");
}

TEST_F(SaveTest, FailedSaveOnCloseKeepsTheDocument) {
    OpenAndEdit();
    reporter.Script({MsgAnswer::Yes});
    BinFile::InjectWriteFailureAfter(1);
    EXPECT_FALSE(doc.SaveModified());
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), NoSpace());
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
}

TEST_F(SaveTest, SaveAndSaveAsAreCommandsOfTheDocument) {
    const auto enabled = [this](int id) {
        CommandState state;
        EXPECT_TRUE(doc.OnUpdateCommand(id, state));
        return state.enabled;
    };
    EXPECT_FALSE(enabled(kCmdFileSave));
    EXPECT_FALSE(enabled(kCmdFileSaveAs));
    OpenAndEdit();
    EXPECT_TRUE(enabled(kCmdFileSave));
    EXPECT_TRUE(enabled(kCmdFileSaveAs));
    EXPECT_TRUE(doc.OnCommand(kCmdFileSave, 0));
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    // Saved and unchanged: Save has nothing to do, Save As does.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(enabled(kCmdFileSave));
    EXPECT_TRUE(enabled(kCmdFileSaveAs));
}

}  // namespace
}  // namespace tb::test
