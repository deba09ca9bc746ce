// The file-open dialog's preview, File Settings (both forms) and File Notes, offscreen, on
// copies of the sample STATES.tb4 and small data sets opened by the document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <deque>
#include <fstream>
#include <functional>

#include "shell/DataSetMaker.h"
#include "shell/DocumentFixture.h"
#include "datastore/Dates.h"
#include "shell/DocumentMessages.h"
#include "dialogs/FileInfoDlg.h"
#include "dialogs/FileNotesDlg.h"
#include "dialogs/FileOpenDlg.h"
#include "dialogs/FileSettingsDlg.h"
#include "dialogs/FileSettingsEvents.h"
#include "shell/ModalRunner.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const fs::path kStates = fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4";

void Process() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs each modal dialog by the next scripted action; a dialog still open afterwards is
// cancelled.
class ScriptedRunner {
public:
    using Action = std::function<void(QDialog&)>;
    std::deque<Action> actions;
    std::vector<std::string> opened;

    ScopedModalRunner scope{[this](QDialog& d) {
        opened.push_back(d.metaObject()->className());
        d.show();
        Process();
        if (!actions.empty()) {
            Action act = std::move(actions.front());
            actions.pop_front();
            act(d);
            Process();
        }
        if (d.isVisible()) d.reject();
        return d.result();
    }};
};

template <class T = QWidget>
T* Id(const QWidget& d, int id) {
    T* w = d.findChild<T*>(QStringLiteral("control%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void Click(const QWidget& d, int id) {
    Id<QAbstractButton>(d, id)->click();
    Process();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string FileText(const fs::path& path) {
    const std::vector<std::uint8_t> b = ReadBytes(path);
    return {b.begin(), b.end()};
}

class FileDialogsTest : public DocumentTest {
protected:
    ScriptedRunner runner;

    fs::path CopyStates(const std::string& name = "STATES.tb4") {
        fs::copy_file(kStates, dir / name);
        return dir / name;
    }
    // The header bytes of the file on disk.
    std::vector<std::uint8_t> HeaderOnDisk(const fs::path& path) {
        std::vector<std::uint8_t> b = ReadBytes(path);
        b.resize(kHeaderSize);
        return b;
    }
};

// --- the file-open dialog ----------------------------------------------------------------------

TEST_F(FileDialogsTest, OpenDialogPreviewsTheHighlightedFile) {
    const fs::path states = CopyStates();
    WriteBytes(dir / "BROKEN.tb4", std::vector<std::uint8_t>(3000, 0xFF));
    tbFileOpen dialog(nullptr, "Open", QString::fromStdString(dir.Path().string()),
                      "Tabulor data sets (*.tb4)");
    auto* text = Id<QPlainTextEdit>(dialog, kIdPreviewText);
    auto* name = Id<QLabel>(dialog, kIdPreviewName);

    emit dialog.currentChanged(QString::fromStdString(states.string()));
    EXPECT_EQ(name->text(), "STATES.tb4");
    EXPECT_EQ(text->toPlainText(),
              "The 50 U.S. states: people, income, crime and geography in the 1970s\n\n"
              "Number of Cases: 50\nNumber of Variables: 18\nMap Attached:  STATES  ");
    EXPECT_TRUE(Id(dialog, kIdPreviewVariables)->isEnabled());
    EXPECT_FALSE(Id(dialog, kIdPreviewNotes)->isEnabled());
    EXPECT_TRUE(Id(dialog, kIdPreviewMapping)->isEnabled());
    EXPECT_FALSE(Id(dialog, kIdPreviewHistorical)->isEnabled());
    EXPECT_TRUE(Id(dialog, kIdPreviewTasks)->isVisibleTo(&dialog));
    EXPECT_FALSE(Id(dialog, kIdPreviewHint)->isVisibleTo(&dialog));

    for (const fs::path& blank : {dir / "BROKEN.tb4", dir / "none.tb4", fs::path()}) {
        SCOPED_TRACE(blank.string());
        emit dialog.currentChanged(QString::fromStdString(states.string()));
        emit dialog.currentChanged(QString::fromStdString(blank.string()));
        EXPECT_EQ(text->toPlainText(), " ");
        EXPECT_EQ(name->text(), " ");
        EXPECT_FALSE(Id(dialog, kIdPreviewVariables)->isEnabled());
        EXPECT_FALSE(Id(dialog, kIdPreviewMapping)->isEnabled());
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(FileDialogsTest, FileTypeBoxShowsItsLongestEntryWhole) {
    tbFileOpen dialog(nullptr, "Open", QString::fromStdString(dir.Path().string()),
                      "Tabulor data sets (.tb4) (*.tb4);;Tabulor version 3 data sets (.tb3) "
                      "(*.tb3);;All files (*)");
    dialog.show();
    QApplication::processEvents();
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    int widest = 0;
    for (int i = 0; i < types->count(); ++i)
        widest = std::max(widest, types->fontMetrics().horizontalAdvance(types->itemText(i)));
    EXPECT_GT(types->width(), widest);
    EXPECT_TRUE(types->isVisible());
}

TEST_F(FileDialogsTest, PreviewButtonsShowVariablesAndReadOnlyNotes) {
    const fs::path states = CopyStates();
    WriteText(dir / "STATES.rdm", "Collected 1977.\r\nSource: census.");
    tbFileOpen dialog(nullptr, "Open", QString::fromStdString(dir.Path().string()), "*.tb4");
    dialog.OnSelectionChanged(QString::fromStdString(states.string()));
    ASSERT_TRUE(Id(dialog, kIdPreviewNotes)->isEnabled());

    runner.actions.push_back(
        [](QDialog& d) { EXPECT_EQ(d.findChild<QListWidget*>()->count(), 18); });
    Click(dialog, kIdPreviewVariables);
    runner.actions.push_back([](QDialog& d) {
        auto* notes = Id<QPlainTextEdit>(d, kIdNotes);
        EXPECT_EQ(notes->toPlainText(), "Collected 1977.\nSource: census.");
        EXPECT_TRUE(notes->isReadOnly());
        EXPECT_FALSE(Id(d, kIdNotesPaste)->isEnabled());
        EXPECT_EQ(Id<QLabel>(d, kIdNotesTitle)->text(), "Notes on STATES.tb4");
    });
    Click(dialog, kIdPreviewNotes);
    EXPECT_THAT(runner.opened, ElementsAre("tb::VariableListDlg", "tb::FileNotesDlg"));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(FileDialogsTest, MultipleSelectionReturnsEachPath) {
    const fs::path a = CopyStates("A.tb4");
    const fs::path b = CopyStates("B.tb4");
    tbFileOpen dialog(nullptr, "Merge", QString::fromStdString(dir.Path().string()), "*.tb4", true);
    EXPECT_FALSE(Id(dialog, kIdPreviewTasks)->isVisibleTo(&dialog));
    EXPECT_TRUE(Id(dialog, kIdPreviewHint)->isVisibleTo(&dialog));
    dialog.selectFile(QStringLiteral("\"A.tb4\" \"B.tb4\""));
    EXPECT_THAT(dialog.SelectedPaths(), ElementsAre(a, b));
}

// --- File Settings, information form ----------------------------------------------------------

TEST_F(FileDialogsTest, RenamedMissingNameMarksModifiedAndSaveWritesIt) {
    const fs::path states = CopyStates();
    Open(states);
    EXPECT_THAT(ui.fileSettings, ElementsAre(kFileInfoPlain)) << "shown after the open";
    FileInfoDlg dialog(doc, kFileInfoWithNames);
    EXPECT_EQ(Id<QLabel>(dialog, kIdCases)->text(), "50");
    EXPECT_EQ(Id<QLabel>(dialog, kIdFileName)->text(), "STATES");
    // The description whole, over several read-only lines.
    auto* description = Id<QPlainTextEdit>(dialog, kIdFileDescription);
    EXPECT_EQ(description->toPlainText().trimmed().toStdString(),
              "The 50 U.S. states: people, income, crime and geography in the 1970s");
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_GE(description->height(), 3 * description->fontMetrics().lineSpacing());
    Id<QLineEdit>(dialog, kIdMissingName1 + 2)->setText("Refused   ");
    Click(dialog, kIdOk);

    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.missingNames[2], "Refused");
    EXPECT_EQ(doc.dataSet.missingNamesPresent, 1);
    EXPECT_EQ(FileText(states).substr(330, 10), std::string(10, ' ')) << "the original waits";
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(FileText(states).substr(330, 10), "Refused   ");
}

TEST_F(FileDialogsTest, InformationFormWithoutNamesChangesNothing) {
    Open(CopyStates());
    const auto before = doc.dataSet.header.bytes;
    FileInfoDlg dialog(doc, kFileInfoPlain);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("control%1").arg(kIdMissingName1)),
              nullptr);
    Click(dialog, kIdOk);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.header.bytes, before);
}

// --- File Settings, full form ------------------------------------------------------------------

TEST_F(FileDialogsTest, CaseNameOverTheLimitGoesOnlyOnOk) {
    MakeDataSet(data, {.cases = kMaxCaseNameCases + 1,
                       .caseCapacity = kMaxCaseNameCases + 5,
                       .vars = {{"AGE"}, {"WHO", StorageKind::FixedText, 4}}});
    std::vector<std::uint8_t> bytes = ReadBytes(data);
    le::PutI16(&bytes[104], 2);
    WriteBytes(data, bytes);
    Open(data);
    const fs::path work = doc.dataSet.workFileName;
    const std::vector<std::uint8_t> workBefore = ReadBytes(work);
    {
        FileSettingsDlg dialog(doc, false);
        EXPECT_FALSE(Id<QCheckBox>(dialog, kIdCaseNameCheck)->isChecked());
        dialog.reject();
    }
    EXPECT_EQ(doc.dataSet.header.CaseNameVar(), 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadBytes(work), workBefore) << "Cancel leaves the working copy as it was";

    FileSettingsDlg dialog(doc, false);
    Click(dialog, kIdOk);
    EXPECT_EQ(doc.dataSet.header.CaseNameVar(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(I32At(HeaderOnDisk(work), 104) & 0xFFFF, 0) << "written to the working copy";
    EXPECT_EQ(ReadBytes(data)[104], 2) << "never to the original";
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(FileDialogsTest, TimeHistorySettingFollowsADateCaseNameOnOk) {
    MakeDataSet(data, {.vars = {{"YEAR", StorageKind::DateText, 4}, {"GDP"}}});
    PatchF32(data, I32At(ReadBytes(data), 220) + 32, static_cast<float>(kDateYear));
    std::vector<std::uint8_t> bytes = ReadBytes(data);
    le::PutI16(&bytes[104], 1);
    WriteBytes(data, bytes);
    Open(data);
    {
        FileSettingsDlg dialog(doc, false);
        EXPECT_TRUE(Id(dialog, kIdHistoricalTrends)->isEnabled());
        EXPECT_TRUE(Id(dialog, kIdEvents)->isVisibleTo(&dialog));
        EXPECT_FALSE(Id(dialog, kIdEvents)->isEnabled()) << "until the event dialogs exist";
        Click(dialog, kIdCancel);
    }
    EXPECT_EQ(doc.dataSet.header.TimeFile(), 0);
    EXPECT_FALSE(doc.IsModified());

    doc.started = 1;
    FileSettingsDlg dialog(doc, false);
    Click(dialog, kIdCaseNameCheck);
    EXPECT_EQ(reporter.Last(), filesettingsmsg::kTimeFile);
    Click(dialog, kIdOk);
    EXPECT_EQ(doc.dataSet.header.TimeFile(), kDateYear);
    EXPECT_EQ(doc.dataSet.header.CaseNameVar(), 1);
    EXPECT_TRUE(doc.IsModified());
}

// The event dialogs attach a file to the header they are given; File Settings keeps that as
// its own until OK, so Cancel leaves the data set's header as it was, byte for byte.
TEST_F(FileDialogsTest, AnEventFileAttachedReachesTheDataSetOnlyOnOk) {
    MakeDataSet(data, {.vars = {{"YEAR", StorageKind::DateText, 4}, {"GDP"}}});
    PatchF32(data, I32At(ReadBytes(data), 220) + 32, static_cast<float>(kDateYear));
    std::vector<std::uint8_t> bytes = ReadBytes(data);
    le::PutI16(&bytes[104], 1);
    le::PutI32(&bytes[1508], kDateYear);
    WriteBytes(data, bytes);
    Open(data);
    doc.started = 1;
    std::vector<std::string> given;  // the event file each run of the dialogs was given
    SetEventFileDialogs([&](CTabulorDoc&, DataSetFile& f, const fs::path& eventFile, QWidget*) {
        given.push_back(eventFile.filename().string());
        f.header.SetEventAttached(1);
        f.header.SetEventName("HISTORY");
        return true;
    });
    const auto before = doc.dataSet.header.bytes;
    {
        FileSettingsDlg dialog(doc, false);
        ASSERT_TRUE(Id(dialog, kIdEvents)->isEnabled());
        Click(dialog, kIdEvents);
        EXPECT_EQ(doc.dataSet.header.bytes, before) << "not before OK";
        Click(dialog, kIdCancel);
    }
    EXPECT_EQ(doc.dataSet.header.bytes, before);
    EXPECT_FALSE(doc.IsModified());

    {
        FileSettingsDlg dialog(doc, false);
        Click(dialog, kIdEvents);
        Click(dialog, kIdEvents);  // the second run sees the file the first attached
        Click(dialog, kIdOk);
    }
    SetEventFileDialogs({});
    EXPECT_EQ(given, (std::vector<std::string>{"", "", "HISTORY.evt"}));
    EXPECT_EQ(doc.dataSet.header.EventAttached(), 1);
    EXPECT_EQ(doc.dataSet.header.EventName(), "HISTORY");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FileDialogsTest, EditsAppliedTogetherOnOk) {
    Open(CopyStates());
    doc.started = 1;
    FileSettingsDlg dialog(doc, false);
    EXPECT_EQ(Id<QLineEdit>(dialog, kIdFileDescription)->text(),
              "The 50 U.S. states: people, income, crime and geography in the 1970s");
    Id<QLineEdit>(dialog, kIdFileDescription)->setText("States, 1970s");
    Id<QLineEdit>(dialog, kIdMissingName1)->setText("NA");
    Click(dialog, kIdEnhanced);
    runner.actions.push_back([](QDialog& d) {
        Id<QLineEdit>(d, 1016)->setText("INCOME");  // variable 6, numeric
        Click(d, kIdOk);
    });
    Click(dialog, kIdWeightCheck);
    EXPECT_THAT(runner.opened, ElementsAre("tb::SelectVariableDlg"));
    EXPECT_TRUE(Id<QCheckBox>(dialog, kIdWeightCheck)->isChecked());
    EXPECT_EQ(doc.dataSet.header.WeightVar(), 0) << "not before OK";
    Click(dialog, kIdOk);

    const DataSetHeader& h = doc.dataSet.header;
    EXPECT_EQ(h.Description(), "States, 1970s" + std::string(67, ' '));
    EXPECT_EQ(h.MissingName(0), "NA        ");
    EXPECT_EQ(h.LabelSetting(), kLabelsEnhanced);
    EXPECT_EQ(h.WeightVar(), 6);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FileDialogsTest, WithoutWorkingCopyTheOriginalIsNeverWritten) {
    const fs::path states = CopyStates();
    fs::create_directories(dir / "tmp");
    if (!SetFolderReadOnly(dir / "tmp", true)) GTEST_SKIP() << "cannot make a read-only folder";
    struct Writable {
        fs::path folder;
        ~Writable() { SetFolderReadOnly(folder, false); }
    } writable{dir / "tmp"};
    ASSERT_TRUE(doc.OpenDocumentFile(states));
    ASSERT_EQ(doc.dataSet.workingCopy, 0) << "the copy could not be made";
    reporter.Clear();
    const std::vector<std::uint8_t> before = ReadBytes(states);
    {
        FileSettingsDlg dialog(doc, false);
        dialog.show();
        Id<QLineEdit>(dialog, kIdFileDescription)->setText("Changed");
        Click(dialog, kIdOk);
        EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays open";
        EXPECT_FALSE(reporter.Empty());
    }
    {
        FileInfoDlg dialog(doc, kFileInfoWithNames);
        Id<QLineEdit>(dialog, kIdMissingName1)->setText("Refused");
        Click(dialog, kIdOk);
    }
    EXPECT_EQ(ReadBytes(states), before);
    EXPECT_EQ(doc.dataSet.missingNames[0], "");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileDialogsTest, RefusalsOfTheFullForm) {
    Open(CopyStates());
    FileSettingsDlg dialog(doc, false);
    EXPECT_FALSE(Id(dialog, kIdWeightCheck)->isEnabled()) << "the document was not started";
    EXPECT_FALSE(Id(dialog, kIdCaseNameCheck)->isEnabled());
    Click(dialog, kIdPrint);
    EXPECT_EQ(reporter.Last(), filesettingsmsg::kNotInBeta);
    doc.dataSet.header.SetVersion(3);
    Click(dialog, kIdEnhanced);
    EXPECT_EQ(reporter.Last(), filesettingsmsg::kOldEnhanced);
    EXPECT_FALSE(Id<QCheckBox>(dialog, kIdEnhanced)->isChecked());
    doc.dataSet.header.SetVersion(4);
}

// --- File Notes --------------------------------------------------------------------------------

TEST_F(FileDialogsTest, NotesTypedAreSavedBesideTheDataSetAndReadBack) {
    const fs::path states = CopyStates();
    Open(states);
    {
        FileNotesDlg dialog(doc, {});
        EXPECT_EQ(Id<QLabel>(dialog, kIdNotesTitle)->text(), "Notes on STATES.tb4");
        Id<QPlainTextEdit>(dialog, kIdNotes)->insertPlainText("Typed now.\nDropped.");
        dialog.reject();
    }
    EXPECT_EQ(doc.notesText, "");
    EXPECT_FALSE(fs::exists(dir / "STATES.rdm"));

    {
        FileNotesDlg dialog(doc, {});
        Id<QPlainTextEdit>(dialog, kIdNotes)->insertPlainText("Collected 1977.\nSource: census.");
        Click(dialog, kIdOk);
    }
    EXPECT_EQ(FileText(dir / "STATES.rdm"), "Collected 1977.\r\nSource: census.");
    EXPECT_EQ(doc.notesModified, 0);

    doc.CloseDataSet();
    Open(states);
    EXPECT_EQ(doc.notesText, "Collected 1977.\r\nSource: census.");
    FileNotesDlg dialog(doc, {});
    EXPECT_EQ(Id<QPlainTextEdit>(dialog, kIdNotes)->toPlainText(),
              "Collected 1977.\nSource: census.");
}

TEST_F(FileDialogsTest, NotesCopyTakesEverythingWhenNothingIsSelected) {
    Open(CopyStates());
    doc.notesText = "First.\r\nSecond.";
    FileNotesDlg dialog(doc, "STATES");
    auto* notes = Id<QPlainTextEdit>(dialog, kIdNotes);
    Click(dialog, kIdNotesCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "First.\nSecond.");
    EXPECT_FALSE(notes->textCursor().hasSelection());

    QTextCursor cursor = notes->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    notes->setTextCursor(cursor);
    Click(dialog, kIdNotesCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "First.");
}

// The dialogs as a person sees them: every control with an id lies whole inside its window,
// and each shows what it is for. The pictures (file-*.png in the build tree) stay as an aid to
// look at by hand.
TEST_F(FileDialogsTest, PicturesOfTheDialogs) {
    const fs::path states = CopyStates();
    Open(states);
    auto shown = [](QWidget& w, const char* name) {
        SCOPED_TRACE(name);
        w.resize(w.sizeHint().expandedTo(w.size()));
        w.show();
        Process();
        int controls = 0;
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->objectName().startsWith("control") || !c->isVisibleTo(&w)) continue;
            ++controls;
            const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w.rect().contains(r))
                << c->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                << r.width() << "x" << r.height() << " outside " << w.width() << "x" << w.height();
            EXPECT_GT(r.width(), 0);
            EXPECT_GT(r.height(), 0);
        }
        EXPECT_GT(controls, 0);
        EXPECT_TRUE(w.grab().save(QString::fromStdString(
            (fs::path(TABULOR_BINARY_DIR) / (std::string("file-") + name + ".png")).string())));
    };
    auto text = [](const QWidget& w, int id) -> std::string {
        QWidget* c = w.findChild<QWidget*>(QStringLiteral("control%1").arg(id));
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().toStdString();
        if (auto* e = qobject_cast<QPlainTextEdit*>(c)) return e->toPlainText().toStdString();
        if (auto* e = qobject_cast<QLabel*>(c)) return e->text().toStdString();
        return "(no text control " + std::to_string(id) + ")";
    };
    const std::string description =
        "The 50 U.S. states: people, income, crime and geography in the 1970s";

    tbFileOpen open(nullptr, "Open", QString::fromStdString(dir.Path().string()), "*.tb4");
    open.OnSelectionChanged(QString::fromStdString(states.string()));
    shown(open, "open");
    EXPECT_EQ(text(open, kIdPreviewName), "STATES.tb4");
    EXPECT_EQ(text(open, kIdPreviewText).substr(0, description.size()), description);

    FileSettingsDlg settings(doc, false);
    shown(settings, "settings");
    EXPECT_EQ(text(settings, kIdFileDescription).substr(0, description.size()), description);

    doc.notesText = "Collected 1977.\r\nSource: census.";
    FileNotesDlg notes(doc, {});
    shown(notes, "notes");
    EXPECT_EQ(text(notes, kIdNotesTitle), "Notes on STATES.tb4");
    EXPECT_EQ(text(notes, kIdNotes), "Collected 1977.\nSource: census.");

    FileInfoDlg info(doc, kFileInfoWithNames);
    shown(info, "info");
}

}  // namespace
}  // namespace tb::test
