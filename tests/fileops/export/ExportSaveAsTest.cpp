// Save As with an export extension, through the document.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "shell/DocumentFixture.h"
#include "ExportTestData.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/ExportDispatch.h"
#include "datastore/CaseReaders.h"
#include "datastore/VarInfo.h"
#include "fileops/export/DbaseExport.h"
#include "fileops/export/ExcelExport.h"
#include "fileops/export/SpssPortableExport.h"
#include "platform/BinFile.h"
#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// Each export by a name whose extension's case varies: what it says when saved and when its
// file cannot be made.
struct ExportCase {
    const char* file;
    std::string saved;
    const char* cannotCreate;
};
const ExportCase kExports[] = {
    {"out.CSV", kAsciiCsvSavedMessage, kAsciiCreateMessage},
    {"out.Dat", "ASCII Text fixed-field data file saved.", kAsciiCreateMessage},
    {"out.POR", kPortableSavedMessage, kPortableCreateMessage},
    {"out.dbf", kDbaseSavedMessage, kDbaseCreateMessage},
    {"out.XLS", kExcelSavedMessage, kExcelCreateMessage},
};

class ExportSaveAsTest : public test::DocumentTest {
protected:
    void OpenAndEdit(const fs::path& path) {
        test::MakeDataSet(path);
        Open(path);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        test::WriteFloat(doc.dataSet, 2, 3, 12345.5f);
        doc.SetModifiedFlag(true);
    }
};

TEST_F(ExportSaveAsTest, ExtensionChoosesTheWriterAndTheDocumentStays) {
    OpenAndEdit(data);
    const auto original = test::ReadBytes(data);
    const auto work = test::ReadBytes(doc.dataSet.workFileName);
    const std::string title = doc.title;
    const std::size_t pathChanges = ui.changes.size();
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.file);
        reporter.Clear();
        ui.answers = {dir / c.file};
        doc.OnFileSaveAs();
        EXPECT_EQ(reporter.Last().substr(0, c.saved.size()), c.saved);
        EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information);
        EXPECT_GT(fs::file_size(dir / c.file), 0u);
    }
    // The exports read the working copy, edit included ...
    EXPECT_NE(test::FileText(dir / "out.CSV").find("12346"), std::string::npos);
    // ... and change neither it, the file on disk nor the document.
    EXPECT_EQ(test::ReadBytes(doc.dataSet.workFileName), work);
    EXPECT_EQ(test::ReadBytes(data), original);
    EXPECT_EQ(doc.filePath, data);
    EXPECT_EQ(doc.title, title);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ui.changes.size(), pathChanges);
}

// Files made for other programs get the user's normal permission bits (0666 less the umask),
// the ".col" file of a fixed-field export too; an existing export keeps its own bits.
TEST_F(ExportSaveAsTest, NewExportsFollowTheUmask) {
    OpenAndEdit(data);
    struct Umask {
        mode_t mask;
        unsigned want;
    };
    const Umask masks[] = {{022, 0644}, {027, 0640}, {077, 0600}};
    const char* files[] = {"m.csv", "m.dat", "m.col", "m.por", "m.dbf", "m.xls"};
    for (const Umask& u : masks) {
        SCOPED_TRACE(u.want);
        for (const char* f : files) fs::remove(dir / f);
        {
            const test::ScopedUmask umask(u.mask);
            for (const char* f : files) {
                if (std::string(f) == "m.col") continue;  // written with "m.dat"
                ui.answers = {dir / f};
                doc.OnFileSaveAs();
            }
        }
        for (const char* f : files) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(fs::exists(dir / f));
            EXPECT_EQ(ModeOf(dir / f), u.want);
        }
    }
    // Replacing an export keeps the bits it has.
    fs::permissions(dir / "m.csv", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    {
        const test::ScopedUmask umask(077);
        ui.answers = {dir / "m.csv"};
        doc.OnFileSaveAs();
    }
    EXPECT_EQ(ModeOf(dir / "m.csv"), 0644u);
}

// An export over a file whose bits the new file cannot get is written and says what its bits
// are now, before the export's own message.
TEST_F(ExportSaveAsTest, AnExportThatCannotKeepTheBitsSaysSo) {
    OpenAndEdit(data);
    for (const char* f : {"k.por", "k.dbf", "k.xls", "k.csv", "k.dat"}) {
        SCOPED_TRACE(f);
        test::WriteText(dir / f, "older");
        ASSERT_EQ(::chmod((dir / f).c_str(), 0644), 0);
        reporter.Clear();
        InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
        ui.answers = {dir / f};
        doc.OnFileSaveAs();
        InjectReplaceFailure(ReplaceStep::Permissions, 0);
        const std::vector<std::string> texts = reporter.Texts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], test::PermissionsNotKeptText(dir / f));
        EXPECT_EQ(ModeOf(dir / f), 0600u);
        EXPECT_NE(test::FileText(dir / f), "older");
    }
}

// The same exports failing after the new file was given other bits: the older file stands with
// its bits and its bytes, the failure is said, and nothing is said of permissions.
TEST_F(ExportSaveAsTest, AnExportThatFailsSaysNothingOfTheBits) {
    OpenAndEdit(data);
    struct Fault {
        const char* name;
        std::function<void()> inject;
    };
    const std::vector<Fault> faults = {
        {"rename fails", [] { InjectReplaceFailure(ReplaceStep::Rename, EIO); }},
        {"disk full", [] { BinFile::InjectWriteFailureAfter(0, ENOSPC); }},
    };
    for (const Fault& fault : faults) {
        for (const char* f : {"k.por", "k.dbf", "k.xls", "k.csv", "k.dat"}) {
            SCOPED_TRACE(std::string(fault.name) + ", " + f);
            test::WriteText(dir / f, "older");
            ASSERT_EQ(::chmod((dir / f).c_str(), 0644), 0);
            reporter.Clear();
            InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
            fault.inject();
            ui.answers = {dir / f};
            doc.OnFileSaveAs();
            test::ClearInjectedFailures();
            EXPECT_FALSE(reporter.Empty());
            for (const std::string& text : reporter.Texts())
                EXPECT_EQ(text.find("could not keep its permissions"), std::string::npos) << text;
            EXPECT_EQ(ModeOf(dir / f), 0644u);
            EXPECT_EQ(test::FileText(dir / f), "older");
        }
    }
}

TEST_F(ExportSaveAsTest, NeverOverTheDataSetItselfNorThroughALink) {
    const fs::path own = dir / "own.dat";
    OpenAndEdit(own);
    const auto before = test::ReadBytes(own);
    ui.answers = {own};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kUnableToSave);
    EXPECT_EQ(test::ReadBytes(own), before);

    const fs::path victim = dir / "victim.cfg";
    test::WriteText(victim, "key");
    fs::create_symlink(victim, dir / "out.csv");
    reporter.Clear();
    ui.answers = {dir / "out.csv"};
    doc.OnFileSaveAs();
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(test::FileText(victim), "key");
    EXPECT_TRUE(fs::is_symlink(dir / "out.csv"));
}

// A hand-made file of a text, entered variables and recoded and collapsed ones (a class of 12):
// Save As ".csv" and ".dat" through the document write what the writers write for the file
// opened on its own, and its values read back from the comma-separated file.
TEST_F(ExportSaveAsTest, AHandMadeRecodedFileExportsThroughTheDocument) {
    const fs::path fixture = fs::path(TABULOR_SOURCE_DIR) / "tests/fileops/export/data/class.tb4";
    struct Case {
        const char* name;
        bool workingCopy;
    };
    const Case cases[] = {{"opened", false}, {"edited", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path own = dir / c.name / "class.tb4";
        fs::create_directories(own.parent_path());
        fs::copy_file(fixture, own);
        // What the writers make of the file opened read-only.
        {
            DataSetFile alone;
            ASSERT_TRUE(alone.file.Open(own, BinFile::Mode::Read));
            ASSERT_EQ(alone.ReadHeader(), 0);
            ASSERT_EQ(alone.LoadNameCache(), 0);
            ASSERT_EQ(RunExport(ExportFormat::CommaSeparated, alone, dir / c.name / "alone.csv", nullptr), 1);
            ASSERT_EQ(RunExport(ExportFormat::FixedField, alone, dir / c.name / "alone.dat", nullptr), 1);
        }
        reporter.Clear();
        Open(own);
        if (c.workingCopy) {
            ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        }
        for (const char* ext : {"csv", "dat"}) {
            SCOPED_TRACE(ext);
            reporter.Clear();
            const fs::path target = dir / c.name / (std::string("out.") + ext);
            ui.answers = {target};
            doc.OnFileSaveAs();
            ASSERT_FALSE(reporter.Empty());
            EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information) << reporter.Last();
            ASSERT_TRUE(fs::exists(target)) << reporter.Last();
            EXPECT_EQ(test::FileText(target),
                      test::FileText(dir / c.name / (std::string("alone.") + ext)));
        }
        // 12 cases of 16 fields; the numbers are the data set's.
        const std::vector<std::string> lines = test::CrLfLines(test::FileText(dir / c.name / "out.csv"));
        ASSERT_GE(lines.size(), 12u);
        const DataSetFile& f = doc.dataSet;
        ASSERT_EQ(f.header.NumCases(), 12);
        for (int v = 2; v <= f.header.NumVars(); ++v) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
            std::vector<double> values(12);
            ASSERT_EQ(GetCase(doc.dataSet, info, 1, 12, values), 1);
            for (int k = 0; k < 12; ++k) {
                const std::vector<std::string> fields =
                    test::SplitAt(lines[static_cast<std::size_t>(k)], ',');
                ASSERT_EQ(fields.size(), 16u) << lines[static_cast<std::size_t>(k)];
                const std::string& text = fields[static_cast<std::size_t>(v - 1)];
                if (values[static_cast<std::size_t>(k)] == kMissingD)
                    EXPECT_EQ(text, " ") << v << " case " << k + 1;
                else
                    EXPECT_NEAR(std::stod(text), values[static_cast<std::size_t>(k)], 0.006)
                        << v << " case " << k + 1;
            }
        }
        doc.CloseDataSet();
    }
}

// The hand-made file opened from a folder this user cannot write to (a shared folder): Save As
// proposes the user's data folder, and the exports go there; the file's own folder keeps
// only the file.
TEST_F(ExportSaveAsTest, SaveAsFromAReadOnlyFolderProposesTheDataFolder) {
    const fs::path fixture = fs::path(TABULOR_SOURCE_DIR) / "tests/fileops/export/data/class.tb4";
    const fs::path shared = dir / "shared";
    doc.dataFolder = dir / "Data";
    fs::create_directories(shared);
    fs::create_directories(doc.dataFolder);
    fs::copy_file(fixture, shared / "class.tb4");
    if (!test::SetFolderReadOnly(shared, true)) {
        test::SetFolderReadOnly(shared, false);
        GTEST_SKIP() << "no read-only folder here";
    }
    Open(shared / "class.tb4");
    for (const char* ext : {"csv", "dat"}) {
        SCOPED_TRACE(ext);
        reporter.Clear();
        ui.requests.clear();
        ui.answers = {};
        doc.OnFileSaveAs();
        ASSERT_EQ(ui.requests.size(), 1u);
        EXPECT_EQ(ui.requests[0].folder, doc.dataFolder);
        EXPECT_EQ(ui.requests[0].proposedName, "class.tb4");
        ui.answers = {ui.requests[0].folder / (std::string("class.") + ext)};
        doc.OnFileSaveAs();
        EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information) << reporter.Last();
        EXPECT_GT(fs::file_size(doc.dataFolder / (std::string("class.") + ext)), 0u);
    }
    EXPECT_TRUE(fs::exists(doc.dataFolder / "class.col"));
    EXPECT_EQ(test::FilesIn(shared), std::vector<std::string>{"class.tb4"});
    doc.CloseDataSet();
    test::SetFolderReadOnly(shared, false);

    // From a folder the user can write to, the file's own folder is proposed.
    reporter.Clear();
    Open(shared / "class.tb4");
    ui.requests.clear();
    doc.OnFileSaveAs();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].folder, shared);
}

// An export that cannot make its file says which file and why, for every format, and leaves
// nothing behind in the folder.
TEST_F(ExportSaveAsTest, AnExportThatCannotBeMadeNamesTheFileAndTheReason) {
    OpenAndEdit(data);
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    if (!test::SetFolderReadOnly(locked, true)) {
        test::SetFolderReadOnly(locked, false);
        GTEST_SKIP() << "no read-only folder here";
    }
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.file);
        reporter.Clear();
        ui.answers = {locked / c.file};
        doc.OnFileSaveAs();
        ASSERT_EQ(reporter.Texts().size(), 1u);
        // "Unable to create ...\r\n<path>: no permission to write the file or its folder."
        // (the superuser meets the immutable flag's EPERM, said the same way).
        const std::string& text = reporter.Last();
        EXPECT_EQ(text.rfind(c.cannotCreate, 0), 0u) << text;
        EXPECT_NE(text.find("\r\n" + (locked / c.file).string() +
                            ": no permission to write the file or its folder."),
                  std::string::npos)
            << text;
        EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Warning);
    }
    test::SetFolderReadOnly(locked, false);
    EXPECT_TRUE(test::FilesIn(locked).empty());
    EXPECT_TRUE(doc.IsModified());
}

// Every export whose file fails at a write, at its creation or at its final rename keeps the
// older file, leaves nothing of its own and says so with the cause the system gave.
TEST_F(ExportSaveAsTest, AFailedExportKeepsTheOlderFileAndNamesTheCause) {
    OpenAndEdit(data);
    enum class Step { Write, Create, Rename };
    struct Failure {
        const char* name;
        Step step;
        int code;
    };
    const Failure failures[] = {
        {"write, disk full", Step::Write, ENOSPC},
        {"write, I/O error", Step::Write, EIO},
        {"create, no permission", Step::Create, EACCES},
        {"create, read-only", Step::Create, EROFS},
        {"rename, I/O error", Step::Rename, EIO},
        {"rename, read-only", Step::Rename, EROFS},
        {"rename, no permission", Step::Rename, EACCES},
        {"rename, disk full", Step::Rename, ENOSPC},
    };
    const std::string older = "older file";
    for (const ExportCase& c : kExports) {
        const fs::path target = dir / c.file;
        const ExportFormat format = ExportFormatOf(target.extension().string().substr(1));
        for (const Failure& f : failures) {
            int failed = 0;
            for (int n = 0; n < 40; ++n) {
                SCOPED_TRACE(std::string(c.file) + ", " + f.name + ", use " + std::to_string(n));
                test::WriteText(target, older);
                const auto before = test::FilesIn(dir.Path());
                reporter.Clear();
                if (f.step == Step::Write) BinFile::InjectWriteFailureAfter(n, f.code);
                if (f.step == Step::Create) InjectReplaceFailure(ReplaceStep::Create, f.code, n);
                // One rename fails; the way back works (a pair failing for good waits for the
                // sweep, as the fixed-field export's own test shows).
                if (f.step == Step::Rename) InjectReplaceFailures(ReplaceStep::Rename, f.code, {n});
                const int ok = RunExport(format, doc.dataSet, target, nullptr);
                test::ClearInjectedFailures();
                if (ok == 1) break;
                ++failed;
                EXPECT_EQ(test::FileText(target), older);
                EXPECT_EQ(test::FilesIn(dir.Path()), before);
                ASSERT_EQ(reporter.Texts().size(), 1u);
                const std::string& text = reporter.Last();
                EXPECT_TRUE(text.rfind(c.cannotCreate, 0) == 0 ||
                            text.rfind(kAsciiColumnMessage, 0) == 0)
                    << text;
                EXPECT_NE(text.find(FailureCauseText(f.code)), std::string::npos) << text;
            }
            EXPECT_GE(failed, 1) << c.file << ", " << f.name;
            fs::remove(dir / "out.col");
        }
    }
}

}  // namespace
}  // namespace tb
