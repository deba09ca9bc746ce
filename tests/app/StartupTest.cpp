// Start-up and shut-down of the program: settings, sweep, command line, File > Open, drops,
// the recent-file list, exit.
#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "shell/DataSetMaker.h"
#include "AppFixture.h"
#include "app/CommandLine.h"
#include "platform/InUseMark.h"
#include "platform/TempFiles.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/CVSpell1.h"
#include "platform/SpellChecker.h"
#include "shell/CommandIds.h"
#include "shell/DocumentMessages.h"
#include "support/PeerProgram.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace tb::test {

namespace {

// Drives the started program through the AppTest fixture. A test puts its files under dir, calls
// Start with optional arguments, acts through the frame's commands or through sent events, and
// then reads the document, the window caption and the messages held by reporter. Answers to
// message boxes are queued with reporter.Script, and paths for the file dialog are put in chosen,
// both before the step that asks for them. The CommandLine and RecentFileList cases at the end
// need no running program and call the parser and the list directly.
QString Q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

TEST_F(AppTest, MissingDefaultsFileStopsTheStart) {
    programFolder = dir / "bare";
    // The folder and its "program" subfolder exist but are empty, so the start fails for want of
    // the defaults file and not for want of a folder.
    fs::create_directories(programFolder / "program");
    EXPECT_FALSE(Start());
    EXPECT_EQ(reporter.Last(), "Problem with Defaults File.  You must re-install Tabulor.");
    // A refused start leaves no main window. Frame() is then null, which is why the other tests
    // assert on Start before they use it.
    EXPECT_EQ(app->Frame(), nullptr);
}

TEST_F(AppTest, EmptyStartShowsTheMenuOnAnUntitledDocument) {
    ASSERT_TRUE(Start()) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    CTabulorDoc& doc = *app->Document();
    EXPECT_EQ(doc.started, 1);
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
    EXPECT_EQ(app->Frame()->CurrentPanel(), kPanelMenu);
    EXPECT_EQ(app->Frame()->windowTitle(), "Untitled - Tabulor");
    EXPECT_EQ(doc.config->Path(), dir / "user" / "tabulor.cfg");
    EXPECT_EQ(doc.dataFolder, dir / "user" / "Data");
    EXPECT_TRUE(fs::is_directory(doc.dataFolder));
    EXPECT_EQ(doc.programFolder, programFolder);
    EXPECT_EQ(app->QuestionBankWord(), "QB");
    // Spell checking runs on the installed English dictionary, and only on one that is there.
    std::string why;
    const fs::path dictionary = FindSpellingDictionary(dir / "user", why);
    EXPECT_EQ(doc.spellingPath, dictionary);
    // Both sides are booleans: the dialog must be made exactly when a dictionary was found. The
    // test therefore holds on a machine without the dictionary too.
    EXPECT_EQ(CVSpell1::Create(app->Frame(), doc.spellingPath) != nullptr, !dictionary.empty());
    EXPECT_EQ(CVSpell1::Create(app->Frame(), "american.vtd"), nullptr);
}

TEST_F(AppTest, SweepDeletesUnlockedLeftoversOnly) {
    const fs::path tmp = PrivateTempDir();
    // The object must stay in scope until the checks, since it is what keeps this file in use
    // while Start sweeps the folder.
    TempFile running = MakeTempFile("tb4");  // another program's working copy
    // Two of these names go in the sweep and keep.txt stays, so being unused is not enough for a
    // file to be deleted; its name counts as well.
    for (const char* name : {"tb4Crash1", "SS4crash", "keep.txt"}) std::ofstream(tmp / name) << "x";
    // In-use marks: one a running program holds, one a killed program left.
    const fs::path held = dir / "held.tb4";
    MakeDataSet(held);
    InUseMark mark;
    ASSERT_EQ(mark.TakeFor(held), InUseMark::Take::Held);
    // The snapshot is taken after the held mark and before the stray one. Finding the same list
    // after the start proves both that the held mark survived and that the stray one went.
    const auto heldMarks = FilesIn(InUseMarkFolder());
    std::ofstream(InUseMarkFolder() / "inuse-path-0123456789abcdef0123456789abcdef") << "";
    ASSERT_TRUE(Start()) << reporter.Last();
    EXPECT_THAT(FilesIn(tmp), ElementsAre("keep.txt", running.path.filename().string()));
    EXPECT_EQ(FilesIn(InUseMarkFolder()), heldMarks);
}

TEST_F(AppTest, CommandLineFileOpensAndTheMenuStarts) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    CTabulorDoc& doc = *app->Document();
    // The data set is worked on in a copy, while filePath keeps the name the user gave. The
    // caption shows just the file name part of it.
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
    EXPECT_EQ(doc.filePath, data);
    EXPECT_EQ(app->Frame()->windowTitle(), "STATES.tb4 - Tabulor");
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
    EXPECT_EQ(app->Frame()->CurrentPanel(), kPanelMenu);
    EXPECT_THAT(app->RecentFiles().Files(), ElementsAre(Q(data)));
}

// A data set another running program holds: the start asks, Yes opens it read-only and the
// caption says so; Save says why and offers Save As, and the file keeps the other's bytes,
// until the other has closed it.
TEST_F(AppTest, ADataSetAnotherProgramHoldsOpensReadOnlyWhenTheUserSaysSo) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    // Read before the peer or the program touches the file, so that the comparison after the
    // refused Save shows that nothing was written.
    const auto before = ReadBytes(data);
    PeerProgram peer;
    // The peer has to hold the file before Start, or the question about a file in use would not
    // come up.
    ASSERT_EQ(PeerProgram::Result(peer.Do("open " + data.string())), 1);
    // Queued ahead of Start because the question is asked while Start is still running.
    reporter.Script({MsgAnswer::Yes});
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::InUseAtOpenText("\"STATES.tb4\"")));
    CTabulorDoc& doc = *app->Document();
    EXPECT_TRUE(doc.OpenedReadOnly());
    EXPECT_EQ(app->Frame()->windowTitle(), "STATES.tb4 [Read-Only] - Tabulor");
    reporter.Clear();
    doc.SetModifiedFlag(true);
    app->Frame()->ExecuteCommand(kCmdFileSave);  // the Save As dialog is cancelled
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::OpenedReadOnlySaveText("\"STATES.tb4\"")));
    // The refused Save must leave the document marked as modified, or the change could be dropped
    // at exit without a question.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), before);
    // Once the other has closed it, Save saves the file here and the caption drops read-only.
    peer.Do("close");
    reporter.Clear();
    // The same command now succeeds on the same open document: the hold is tested again at each of
    // these two saves, not remembered from the opening.
    app->Frame()->ExecuteCommand(kCmdFileSave);
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
    EXPECT_FALSE(doc.OpenedReadOnly());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app->Frame()->windowTitle(), "STATES.tb4 - Tabulor");
}

TEST_F(AppTest, OpeningShowsFileSettings) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    EXPECT_THAT(modalDialogs, ElementsAre("tb::FileInfoDlg"));
    // Showing the settings must not count as a change, otherwise leaving an untouched file would
    // ask to save it.
    EXPECT_FALSE(app->Document()->IsModified());
}

TEST_F(AppTest, CommandLineFileThatFailsLeavesAnEmptyDocument) {
    // A file that cannot be opened does not fail the start: Start returns true and the program
    // goes on with an empty document.
    ASSERT_TRUE(Start({"--no-splash", Q(dir / "missing.tb4")}));
    EXPECT_THAT(reporter.Last(), ::testing::HasSubstr("Unable to open file"));
    EXPECT_EQ(app->Document()->dataSet.open, 0);
    EXPECT_EQ(app->Frame()->windowTitle(), "Untitled - Tabulor");
}

TEST_F(AppTest, TheOpenFileIsRefusedUnderAnyOfItsNames) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    fs::create_symlink(data, dir / "link.tb4");
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    // The working file's name stands for the open session. If it is the same after a refusal, the
    // document was not closed and opened again.
    const fs::path work = app->Document()->dataSet.workFileName;
    // The same path, a path with a "." step in it and a symbolic link all lead to one file, so
    // comparing the path texts would miss two of them.
    for (const fs::path& again : {data, dir / "." / "STATES.tb4", dir / "link.tb4"}) {
        SCOPED_TRACE(again);
        reporter.Clear();
        EXPECT_FALSE(app->OpenDocumentFile(again));
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Last(), "File is already open.");
        EXPECT_EQ(reporter.Entries()[0].icon, MsgIcon::Information);
        EXPECT_EQ(app->Document()->dataSet.workFileName, work);
    }
}

TEST_F(AppTest, FileOpenCommandUsesTheDialogAndMovesTheRecentList) {
    std::vector<fs::path> files;
    // Five files against a list of four: opening f1 to f5 in turn leaves f5, f4, f3, f2, and f1
    // drops off the end.
    for (int i = 1; i <= 5; ++i) {
        files.push_back(dir / ("f" + std::to_string(i) + ".tb4"));
        MakeDataSet(files.back());
    }
    ASSERT_TRUE(Start()) << reporter.Last();
    for (const fs::path& f : files) {
        chosen.push_back(f);
        EXPECT_TRUE(app->Frame()->ExecuteCommand(kCmdFileOpen));
    }
    EXPECT_EQ(app->Document()->filePath, files[4]);
    EXPECT_THAT(app->RecentFiles().Files(),
                ElementsAre(Q(files[4]), Q(files[3]), Q(files[2]), Q(files[1])));
    QStringList menu;
    for (QAction* a : app->Frame()->FileMenu()->actions())
        if (!a->isSeparator() && a->isVisible()) menu.append(a->text());
    EXPECT_EQ(menu,
              (QStringList{"&New\tCtrl+N", "New File &Wizard...", "&Open...\tCtrl+O",
                           "&Import Text Data...", "&Print...\tCtrl+P", "Print Pre&view",
                           "P&rint Setup...", "&1 " + Q(files[4]), "&2 " + Q(files[3]),
                           "&3 " + Q(files[2]), "&4 " + Q(files[1]), "E&xit"}));
    // The recent-file command reopens an entry; the list is kept for the next run.
    EXPECT_TRUE(app->Frame()->ExecuteCommand(kCmdRecentFile1 + 3));
    // Command offset 3 is the fourth entry, f2, which is files[1]. Reopening it moves it to the
    // front, giving f2, f5, f4, f3, so the list still has four entries.
    EXPECT_EQ(app->Document()->filePath, files[1]);
    // The exit comes before the reload because the list is read back from tabulor.ini, not from
    // the running program.
    app->ExitInstance(0);
    RecentFileList reloaded;
    QSettings settings(Q(dir / "user" / "tabulor.ini"), QSettings::IniFormat);
    reloaded.Load(settings);
    EXPECT_EQ(reloaded.Files().first(), Q(files[1]));
    EXPECT_EQ(reloaded.Files().size(), 4);
    // A cancelled dialog changes nothing.
    EXPECT_TRUE(app->Frame()->ExecuteCommand(kCmdFileOpen));
    EXPECT_EQ(app->Document()->filePath, files[1]);
}

TEST_F(AppTest, DroppedFileOpens) {
    const fs::path data = dir / "dropped.tb4";
    MakeDataSet(data);
    ASSERT_TRUE(Start()) << reporter.Last();
    // The events keep a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Q(data))});
    CMainFrame* frame = app->Frame();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event's accepted state can be read on the next line
    // without running an event loop.
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    EXPECT_EQ(app->Document()->filePath, data);
    EXPECT_EQ(frame->windowTitle(), "dropped.tb4 - Tabulor");
}

TEST_F(AppTest, ExitAsksToSaveAndCancelKeepsTheProgram) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    app->Document()->SetModifiedFlag(true);
    reporter.Script({MsgAnswer::Cancel});
    app->Frame()->ExecuteCommand(kCmdAppExit);
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_EQ(reporter.Last(), "Save changes to STATES.tb4?");

    reporter.Script({MsgAnswer::No});
    // Read while the document still exists; after app.reset() there is nothing left to ask for the
    // path.
    const fs::path work = app->Document()->dataSet.workFileName;
    app->Frame()->ExecuteCommand(kCmdAppExit);
    EXPECT_FALSE(app->Frame()->isVisible());
    app.reset();
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(AppTest, AboutShowsTheAboutBox) {
    ASSERT_TRUE(Start()) << reporter.Last();
    QString shown;
    // Set before the command because the box holds ExecuteCommand until it is closed. The timer
    // fires inside the box's own event loop, notes its name and closes it, which lets the command
    // return.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->objectName();
            box->close();
        }
    });
    app->Frame()->ExecuteCommand(kCmdAppAbout);
    EXPECT_EQ(shown, "aboutDlg");
}

TEST(CommandLine, FileAndOptions) {
    // The first plain argument after the program name is the file; a second one is ignored.
    CommandLineInfo a = ParseCommandLine({"tabulor", "--no-splash", "data.tb4", "other.tb4"});
    EXPECT_EQ(a.file, "data.tb4");
    EXPECT_FALSE(a.showSplash);
    // An unknown option is collected and does not stop the parsing. After "--" a leading dash no
    // longer marks an option, so "-odd.tb4" is taken as the file.
    CommandLineInfo b = ParseCommandLine({"tabulor", "--bogus", "--", "-odd.tb4"});
    EXPECT_EQ(b.file, "-odd.tb4");
    EXPECT_TRUE(b.showSplash);
    EXPECT_EQ(b.unknownOptions, QStringList{"--bogus"});
    EXPECT_TRUE(ParseCommandLine({"tabulor"}).file.empty());
}

// A name that is not valid UTF-8 is kept byte for byte, so the file it names is found.
TEST(CommandLine, FileNamesKeepTheirBytes) {
    ScratchDir dir;
    const std::string name = "caf\xE9 \xFF\xFE.tb4";
    const std::string path = (dir.Path() / name).native();
    { std::ofstream(path) << "x"; }
    std::vector<std::string> raw{"tabulor", "--no-splash", path};
    std::vector<char*> argv;
    // The pointers lead into the strings of raw, so raw must not grow or change once they are
    // taken.
    for (std::string& a : raw) argv.push_back(a.data());
    const CommandLineInfo info = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(info.file.native(), path);
    EXPECT_TRUE(std::filesystem::exists(info.file));
    EXPECT_FALSE(info.showSplash);
}

TEST(RecentFileList, FourEntriesMostRecentFirst) {
    RecentFileList list;
    // After /e the list is /e, /d, /c, /b with /a pushed out. Adding /c again moves it to the
    // front instead of listing it twice.
    for (const char* f : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.Add(f);
    EXPECT_EQ(list.Files(), (QStringList{"/c", "/e", "/d", "/b"}));
    // Indexes count from 0, so this takes out /e and /d moves up to place 1. An index past the end
    // gives an empty path.
    list.Remove(1);
    EXPECT_EQ(list.At(1), "/d");
    EXPECT_TRUE(list.At(7).empty());
}

}  // namespace
}  // namespace tb::test
