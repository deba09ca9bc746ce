// The new-file wizard's pages offscreen: the kind, map and time pages refuse what cannot be
// made and stay; the finish page shows the file made, offers File Settings and Edit Event
// File; Back and Cancel leave nothing behind.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <iterator>

#include "../../../analyses/trends/TimelineFixture.h"
#include "../../../shell/DocumentFixture.h"
#include "analyses/trends/EventEditFileDlg.h"
#include "analyses/trends/EventFile.h"
#include "datastore/Dates.h"
#include "datastore/Invariants.h"
#include "dialogs/FileInfoDlg.h"
#include "dialogs/FileSettingsDlg.h"
#include "dialogs/FileSettingsRules.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "settings/Folders.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using namespace newfilewiz;

// Reads the file whole and in binary, so two files compare byte for byte with no line-end
// translation. A file that can't be opened reads as an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The header hands its description back filled with blanks to 80 characters, so expected texts are
// filled the same way: "Poll of May" has 11 characters and gets 69 blanks. The text must not be
// longer than 80, as the subtraction is unsigned and would wrap.
std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// Gives each test its own user and program folders under the test directory and a wizard over the
// fixture's document. The helpers work on whichever page is active at the call, so a test walks
// the wizard with Next and Back and uses the same calls on every page.
class FileNewSheetTest : public DocumentTest {
protected:
    // The folders are set first because Shipped() takes its path from the program event folder. No
    // map template is put here: the test of the empty map page needs it missing, and
    // WithTemplate() adds it for the other one.
    void SetUp() override {
        SetUserFolder(dir / "user");
        SetProgramFolder(dir / "program");
        doc.programFolder = dir / "program";
        fs::create_directories(ProgramEventFolder());
        // The shipped event file and map template, as the build writes them.
        const fs::path built = fs::path(TABULOR_BINARY_DIR) / "resources";
        fs::copy_file(built / "Event" / "HISTORY.evt", Shipped("HISTORY"));
        // Quarterly events beside the yearly HISTORY, for the refusal of events in other units and
        // for a copy name that is already taken.
        MakeEventFile(Shipped("QTRS"), kDateYearQuarter, {{"1990:1", "1990:2", "Q"}});
        sheet = std::make_unique<FileNewSheet>(doc);
    }
    // The wizard works on the fixture's document, so it goes before the base class takes that
    // down. The folder settings are not members of the fixture and would otherwise carry over into
    // the next test.
    void TearDown() override {
        sheet.reset();
        SetUserFolder({});
        SetProgramFolder({});
        DocumentTest::TearDown();
    }
    void WithTemplate() {
        fs::create_directories(ProgramFolder() / "Map");
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/Map/STATES.mpf", Template());
    }
    static fs::path Template() { return ProgramFolder() / "Map" / "STATES.mpf"; }
    static fs::path Shipped(const std::string& n) { return ProgramEventFolder() / (n + ".evt"); }
    static fs::path Users(const std::string& n) { return UserEventFolder() / (n + ".evt"); }
    // Existence is asked first because is_empty throws for a path that is not there. A user folder
    // that was never made counts as having no events.
    static bool NoUserEvents() {
        return !fs::exists(UserEventFolder()) || fs::is_empty(UserEventFolder());
    }

    QWidget* Page() const { return sheet->ActivePage(); }
    int PageId() const { return sheet->ActivePage()->TemplateId(); }
    template <class T = QAbstractButton>
    T* Control(int id) const {
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. The failure names the id, and the null pointer still goes back to the caller.
        T* c = ControlAs<T>(Page(), id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    void Type(int id, const char* text) { Control<QLineEdit>(id)->setText(text); }
    QString Text(int id) const {
        // Tried without Control() so that finding no label is not a failure: the id may belong to
        // a line edit on this page. That lets one call read kDescription on the kind page as well
        // as on the finish page.
        if (auto* l = ControlAs<QLabel>(Page(), id)) return l->text();
        return Control<QLineEdit>(id)->text();
    }
    // On the time page: the unit, the range, the highlighted event file and the choice.
    void FillTime(int unit, const char* start, const char* end, const char* event = nullptr,
                  int choice = kNoEvent, const char* copy = "") {
        // Units count from 1 and their buttons have consecutive ids: unit 1 is kYears itself, unit
        // 3 is kYears + 2.
        Click(kYears + unit - 1);
        Type(kStartDate, start);
        Type(kEndDate, end);
        if (event) {
            auto* list = Control<QListWidget>(kEventList);
            const auto found = list->findItems(event, Qt::MatchExactly);
            // ASSERT leaves only this helper; the calling test goes on with the page half filled.
            ASSERT_EQ(found.size(), 1) << event;
            // Set from code, the current item changes even while "do not attach" keeps the list
            // disabled, so the choice can be clicked afterwards. With a null event the highlight
            // stays where an earlier call left it.
            list->setCurrentItem(found.front());
        }
        Click(choice);
        // Written even when empty, to clear the name an earlier call typed.
        Type(kCopyName, copy);
    }
    void ToTimePage() {
        Click(kTimeHistory);
        sheet->Next();
        ASSERT_EQ(PageId(), kTimePage);
    }

    std::unique_ptr<FileNewSheet> sheet;
};

TEST_F(FileNewSheetTest, StandardFileBackMakesItAgainAndCancelLeavesNothing) {
    EXPECT_TRUE(Control(kSurveyTest)->isEnabled());
    EXPECT_TRUE(Control(kStandard)->isChecked());
    auto* description = Control<QLineEdit>(kDescription);
    // 85 keys are sent and 78 characters stay: the field cuts the text itself, before Next is
    // asked for.
    QTest::keyClicks(description, QString(85, 'x'));
    EXPECT_EQ(description->text().size(), 78);
    description->setText("Poll of May");
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage) << reporter.Last();
    EXPECT_EQ(sheet->windowTitle(), "Create New File");
    DataSetFile& f = doc.dataSet;
    EXPECT_EQ(f.header.Description(), Padded("Poll of May"));
    EXPECT_EQ(f.header.AllowedTasks(), 0x3FDDEu);
    EXPECT_EQ(f.header.NumVars(), 0);
    EXPECT_EQ(f.header.EventAttached(), 0);
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_TRUE(doc.IsModified());
    // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
    // widget whose window is not on screen, and so would prove nothing here.
    EXPECT_TRUE(ControlAs<QLabel>(Page(), kMapExplanation)->isHidden());
    EXPECT_TRUE(ControlAs<QLabel>(Page(), kEventSummary)->isHidden());
    EXPECT_TRUE(Control(kEditEventFile)->isHidden());
    EXPECT_EQ(Text(kDescription), "Poll of May");
    // Kept as a copy, because Back closes the data set and the test still has to look for the old
    // file.
    const fs::path first = f.workFileName;
    ASSERT_TRUE(fs::exists(first));

    sheet->Back();
    EXPECT_EQ(PageId(), kKindPage);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Text(kDescription), "Poll of May");
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage);
    EXPECT_TRUE(fs::exists(doc.dataSet.workFileName));

    // Leaving the finishing page asks first, with No as the answer Return gives: the
    // wizard stays. Yes lets it go.
    reporter.Clear();
    // Nothing is scripted, so the reporter gives the default answer, No. The Yes further down has
    // to be scripted.
    sheet->reject();
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Last(), "Cancel without finishing?  What you set up in this wizard will be lost.");
    EXPECT_EQ(reporter.Entries()[0].byDefault, MsgAnswer::No);
    ASSERT_EQ(PageId(), kFinishPage);
    EXPECT_TRUE(fs::exists(doc.dataSet.workFileName));
    reporter.Script({MsgAnswer::Yes});
    sheet->reject();
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FileNewSheetTest, TimePageRefusesAndStaysWithNothingMade) {
    ToTimePage();
    EXPECT_EQ(Text(kDateFormat), "YYYY");
    auto* list = Control<QListWidget>(kEventList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "HISTORY");
    EXPECT_TRUE(Control(kNoEvent)->isChecked());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(kCopyName)->isEnabled());
    // The first event file is described even though nothing is to be attached and the list is
    // disabled.
    EXPECT_EQ(Text(kEventDescription), "Events of the years 1871-1970 (HISTORY.tb4)");
    // Key events, as a user would send them, are ignored by a disabled field; setText would fill
    // it regardless.
    QTest::keyClicks(Control<QLineEdit>(kCopyName), "ABCDEFGHIJ");
    EXPECT_EQ(Text(kCopyName), "") << "disabled until a copy is chosen";
    Click(kAttachCopy);
    QTest::keyClicks(Control<QLineEdit>(kCopyName), "ABCDEFGHIJ");
    EXPECT_EQ(Text(kCopyName), "ABCDEFGH");

    struct Case {
        const char* name;
        int unit;
        const char* start;
        const char* end;
        const char* event;
        int choice;
        const char* copy;
        const char* message;
    } cases[] = {
        {"start after end", 1, "1970", "1871", nullptr, kNoEvent, "", wizardmsg::kStartAfterEnd},
        {"other 10000", 5, "5", "10000", nullptr, kNoEvent, "", wizardmsg::kOtherRange},
        // The date check refuses it first, with its own message.
        {"other 2.5", 5, "2.5", "10", nullptr, kNoEvent, "",
         "Year contains characters other than numbers. "},
        {"other 10000 to 5", 5, "10000", "5", nullptr, kNoEvent, "", wizardmsg::kStartAfterEnd},
        {"quarterly events", 1, "1871", "1970", "QTRS", kAttachEvent, "", wizardmsg::kOtherUnits},
        {"no copy name", 1, "1871", "1970", "HISTORY", kAttachCopy, "", wizardmsg::kNoCopyName},
        {"copy name taken", 1, "1871", "1970", "HISTORY", kAttachCopy, "QTRS",
         wizardmsg::kCopyTaken},
    };
    // The rows run on one page, each over what the last one left. 5 to 10000 is in order when read
    // as numbers and fails on the range, while 10000 to 5 is refused for its order, so order is
    // checked before range. QTRS counts as taken although only the program folder has it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        FillTime(c.unit, c.start, c.end, c.event, c.choice, c.copy);
        sheet->Next();
        EXPECT_EQ(PageId(), kTimePage);
        EXPECT_EQ(reporter.Last(), c.message);
        EXPECT_EQ(doc.dataSet.open, 0);
        EXPECT_TRUE(NoUserEvents());
    }
    // Typed as "1990:3": read in its normal form, not as text.
    reporter.Clear();
    // The default choice also undoes the attached copy of the last row.
    FillTime(3, "1990:3", "1990:10");
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage) << reporter.Last();
    // Both ends count: 10 - 3 + 1 = 8 cases. Compared as text, "1990:3" would come after "1990:10"
    // and be refused.
    EXPECT_EQ(doc.dataSet.header.NumCases(), 8);
    EXPECT_EQ(doc.dataSet.header.CaseCapacity(), 12);
    EXPECT_EQ(Text(kEventSummary).toStdString(), wizardmsg::kNoEventFile);
    EXPECT_TRUE(Control(kEditEventFile)->isHidden());
    // Leaving asks, with No the default; Yes gives the work up.
    reporter.Script({MsgAnswer::Yes});
    sheet->reject();
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FileNewSheetTest, NoEventFilesLeaveOnlyDoNotAttach) {
    // Removing the files after the wizard was made is early enough, since the list is filled on
    // the way to the time page.
    fs::remove(Shipped("HISTORY"));
    fs::remove(Shipped("QTRS"));
    ToTimePage();
    EXPECT_EQ(reporter.Last(), std::string(kNoEventFiles));
    // With nothing to attach, the click brings a message and the choice springs back.
    Click(kAttachEvent);
    EXPECT_EQ(reporter.Last(), kNoEventFilesToAttach);
    EXPECT_TRUE(Control(kNoEvent)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(kCopyName)->isEnabled());
}

// The shipped HISTORY.evt as a copy, then as it is: the summary, File Settings, and Edit
// Event File on the user's copy; the shipped file is never written.
TEST_F(FileNewSheetTest, HistoryEventsAsACopyAndAsTheyAre) {
    const std::string shipped = Bytes(Shipped("HISTORY"));
    ToTimePage();
    Type(kDescription, "A century");
    FillTime(1, "1871", "1970", "HISTORY", kAttachCopy, "MINE");
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage) << reporter.Last();
    EXPECT_EQ(Text(kEventSummary).toStdString(),
              std::string(wizardmsg::kEventAttached) + "MINE" + wizardmsg::kEditLater);
    EXPECT_FALSE(Control(kEditEventFile)->isHidden());
    const DataSetHeader& h = doc.dataSet.header;
    // 1871 to 1970 with both ends is 100 years, one case each.
    EXPECT_EQ(h.NumCases(), 100);
    EXPECT_EQ(h.CaseNameVar(), 1);
    EXPECT_EQ(h.TimeFile(), kDateYear);
    EXPECT_EQ(h.EventAttached(), 1);
    EXPECT_EQ(h.EventName(), "MINE");
    // This bit is clear in the 0x3FDDE that a standard file gets, so it sets the time file apart.
    EXPECT_NE(h.AllowedTasks() & 0x200u, 0u);
    EXPECT_EQ(Bytes(Users("MINE")), shipped);

    // File Settings on the new file: a time file, its description, its events button.
    int settingsShown = 0;
    {
        // Answers the modal dialog in place of a user. Any other dialog is rejected and not
        // counted, so the count of 1 afterwards proves that File Settings came up. The block ends
        // this runner before the next one is set.
        ScopedModalRunner runner([&](QDialog& d) {
            auto* dlg = dynamic_cast<FileSettingsDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            ++settingsShown;
            EXPECT_TRUE(dlg->Control(kIdHistoricalTrends)->isEnabled());
            EXPECT_FALSE(dlg->Control(kIdEvents)->isHidden());
            EXPECT_EQ(dlg->Edited().description, "A century");
            // Untitled: its working file's name is no name of the user's.
            EXPECT_EQ(dlg->Control<QLabel>(kIdFileName)->text(), "Untitled");
            EXPECT_TRUE(dlg->Button(kIdCancel)->isHidden());
            return int(QDialog::Rejected);
        });
        Click(kFileSettings);
    }
    EXPECT_EQ(settingsShown, 1);

    // Edit Event File edits the copy.
    auto editDescription = [&](const char* text) {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& d) {
            auto* dlg = dynamic_cast<EditEventFileDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            ++shown;
            dlg->Description()->setText(text);
            // Goes through the dialog's own OK, so that its checks and saving run as they would
            // for a user.
            dlg->Button(kIdOk)->click();
            return dlg->result();
        });
        Click(kEditEventFile);
        EXPECT_EQ(shown, 1);
    };
    editDescription("My copy");
    EXPECT_EQ(ReadEventFileDescription(Users("MINE")), "My copy");
    EXPECT_EQ(Bytes(Shipped("HISTORY")), shipped);

    // Back removes the copy; attached as it is, Edit Event File makes the user's own copy.
    sheet->Back();
    EXPECT_FALSE(fs::exists(Users("MINE")));
    FillTime(1, "1871", "1970", "HISTORY", kAttachEvent);
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage) << reporter.Last();
    EXPECT_EQ(Text(kEventSummary).toStdString(),
              std::string(wizardmsg::kEventAttached) + "HISTORY" + wizardmsg::kEditLater);
    EXPECT_EQ(doc.dataSet.header.EventName(), "HISTORY");
    editDescription("Mine now");
    // The user's copy keeps the name HISTORY, which the header already holds; only the folder
    // differs.
    EXPECT_EQ(ReadEventFileDescription(Users("HISTORY")), "Mine now");
    EXPECT_EQ(Bytes(Shipped("HISTORY")), shipped);

    sheet->Finish();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(doc.dataSet.open, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
}

TEST_F(FileNewSheetTest, MapPageWithoutTemplatesAsksForOne) {
    Click(kStandardMap);
    sheet->Next();
    ASSERT_EQ(PageId(), kMapPage);
    EXPECT_EQ(reporter.Last(), wizardmsg::kMapsMissing);
    // The first message came on arriving at the page; this Next, with no map to pick, brings
    // another one.
    sheet->Next();
    EXPECT_EQ(PageId(), kMapPage);
    EXPECT_EQ(reporter.Last(), wizardmsg::kPickMap);
    EXPECT_EQ(doc.dataSet.open, 0);
}

TEST_F(FileNewSheetTest, MapFileIsAWorkingCopyOfTheTemplate) {
    WithTemplate();
    const std::string before = Bytes(Template());
    Click(kStandardMap);
    Type(kDescription, "Income by state");
    sheet->Next();
    ASSERT_EQ(PageId(), kMapPage);
    auto* list = Control<QListWidget>(kMapList);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "STATES");
    EXPECT_EQ(Text(kMapDescription), "The 50 U.S. states");
    EXPECT_EQ(Text(kDescription), "Income by state");
    // Nothing was clicked in the list: its first map is already the chosen one.
    sheet->Next();
    ASSERT_EQ(PageId(), kFinishPage) << reporter.Last();
    EXPECT_FALSE(ControlAs<QLabel>(Page(), kMapExplanation)->isHidden());
    EXPECT_TRUE(ControlAs<QLabel>(Page(), kEventSummary)->isHidden());
    const DataSetFile& f = doc.dataSet;
    EXPECT_EQ(f.header.Description(), Padded("Income by state"));
    EXPECT_EQ(f.header.NumCases(), 50);
    EXPECT_EQ(f.header.MapName().substr(0, 6), "STATES");
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(f.workFileName, Template());
    const fs::path work = f.workFileName;
    sheet->Back();
    EXPECT_EQ(PageId(), kMapPage);
    EXPECT_FALSE(fs::exists(work));
    // Off the finish page Cancel asks nothing, so no answer is scripted.
    sheet->reject();
    EXPECT_EQ(Bytes(Template()), before);
    EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace tb::test
