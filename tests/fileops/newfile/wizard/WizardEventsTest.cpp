// The event file of a new time file: its units, the copy's name, the copy made and removed
// again, and the summary line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../../../analyses/trends/TimelineFixture.h"
#include "analyses/trends/EventFile.h"
#include "datastore/Dates.h"
#include "fileops/newfile/NewFileRules.h"
#include "fileops/newfile/wizard/WizardEvents.h"
#include "platform/RecordingReporter.h"
#include "settings/Folders.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WizardEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserFolder(dir / "user");
        SetProgramFolder(dir / "program");
        fs::create_directories(ProgramEventFolder());
        test::MakeEventFile(Shipped("HISTORY"), kDateYear, {{"1914", "1918", "War"}});
        test::MakeEventFile(Shipped("WARS"), kDateYear, {{"1939", "1945", "War"}});
        test::MakeEventFile(Shipped("EMPTY"), kDateYear, {});
        test::MakeEventFile(Shipped("QTRS"), kDateYearQuarter, {{"1990:1", "1990:2", "Q"}});
    }
    void TearDown() override {
        SetUserFolder({});
        SetProgramFolder({});
    }
    static fs::path Shipped(const std::string& n) { return ProgramEventFolder() / (n + ".evt"); }
    static fs::path Users(const std::string& n) { return UserEventFolder() / (n + ".evt"); }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    test::ScratchDir dir;
};

TEST_F(WizardEventsTest, EventFileMustShareTheUnitsAndSaysWhetherItIsEmpty) {
    EXPECT_EQ(CheckEventFileUnits(Shipped("HISTORY"), kDateYear), std::optional<bool>(false));
    EXPECT_EQ(CheckEventFileUnits(Shipped("EMPTY"), kDateYear), std::optional<bool>(true));
    EXPECT_TRUE(reporter.Empty());
    EXPECT_FALSE(CheckEventFileUnits(Shipped("QTRS"), kDateYear));
    EXPECT_EQ(reporter.Last(), wizardmsg::kOtherUnits);
}

TEST_F(WizardEventsTest, CopyNamesAreCheckedBeforeAnythingIsCopied) {
    struct Case {
        const char* typed;
        const char* kept;     // nullptr: refused
        const char* message;  // the last message, or nullptr for none
    } cases[] = {
        {"MINE", "MINE", nullptr},
        {"", nullptr, wizardmsg::kNoCopyName},
        {"HISTORY", nullptr, wizardmsg::kCopyTaken},  // shipped
        {"ab.cd", "ab", newfilemsg::kIllegalName},     // OK cuts the name
        {"MINE12345", "MINE1234", nullptr},           // the box holds 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reporter.Clear();
        const auto kept = CheckEventCopyName(c.typed);
        EXPECT_EQ(kept.has_value(), c.kept != nullptr);
        if (c.kept && kept) {
            EXPECT_EQ(*kept, c.kept);
        }
        if (c.message) EXPECT_EQ(reporter.Last(), c.message);
        else EXPECT_TRUE(reporter.Empty());
    }
    // Nothing was left behind by the trial creation.
    EXPECT_TRUE(fs::is_empty(UserEventFolder()));
    // A name the user already holds is taken too.
    test::MakeEventFile(Users("MINE"), kDateYear, {});
    EXPECT_FALSE(CheckEventCopyName("MINE"));
    EXPECT_EQ(reporter.Last(), wizardmsg::kCopyTaken);
}

TEST_F(WizardEventsTest, EachPassCopiesTheHighlightedFileAndDiscardRemovesTheCopy) {
    const std::string history = Bytes(Shipped("HISTORY"));
    WizardEventCopy copy;
    ASSERT_TRUE(copy.Make(Shipped("HISTORY"), "MINE"));
    EXPECT_EQ(Bytes(Users("MINE")), history);
    // Back, another file highlighted, forward again under the same name.
    copy.Remove();
    EXPECT_FALSE(fs::exists(Users("MINE")));
    ASSERT_TRUE(copy.Make(Shipped("WARS"), "MINE"));
    EXPECT_EQ(Bytes(Users("MINE")), Bytes(Shipped("WARS")));
    copy.Remove();
    EXPECT_FALSE(fs::exists(Users("MINE")));
    EXPECT_EQ(Bytes(Shipped("HISTORY")), history);

    // A file of that name the wizard did not make is never replaced, nor removed.
    test::MakeEventFile(Users("OTHER"), kDateYear, {});
    const std::string other = Bytes(Users("OTHER"));
    EXPECT_FALSE(copy.Make(Shipped("HISTORY"), "OTHER"));
    EXPECT_EQ(reporter.Last(), wizardmsg::kCopyFailed);
    copy.Remove();
    EXPECT_EQ(Bytes(Users("OTHER")), other);
}

// An event file's name is a stored text (the header keeps it in Windows-1252); on disk it is
// UTF-8. A copy named with an accent is made under its UTF-8 name, listed by its stored name
// when the page opens again, and found by that name once attached. A file whose name the
// header cannot spell is not offered: attached, it would name no file.
TEST_F(WizardEventsTest, AccentedCopyNamesMakeUtf8FilesListedAsTyped) {
    const std::string typed =
        "K\xFC"
        "che";  // Windows-1252, as the box stores it
    const std::string disk =
        "K\xC3\xBC"
        "che.evt";  // UTF-8
    ASSERT_EQ(CheckEventCopyName(typed), std::optional<std::string>(typed)) << reporter.Last();
    WizardEventCopy copy;
    ASSERT_TRUE(copy.Make(Shipped("HISTORY"), typed)) << reporter.Last();
    EXPECT_EQ(Bytes(UserEventFolder() / disk), Bytes(Shipped("HISTORY")));
    EXPECT_FALSE(fs::exists(UserEventFolder() / ("K\xFC"
                                                 "che.evt")));
    test::MakeEventFile(ProgramEventFolder() / "\xC3\x88re.evt", kDateYear, {});
    test::MakeEventFile(UserEventFolder() /
                            "\xC5\x81\xC3\xB3"
                            "d\xC5\xBA.evt",
                        kDateYear, {});
    std::vector<std::string> names;
    for (const EventFileEntry& e : ListEventFiles(kDateYear)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"EMPTY", "HISTORY", typed, "WARS", "\xC8re"}));
    EXPECT_EQ(FindEventFile(typed), std::optional<fs::path>(UserEventFolder() / disk));
    // The same name again is taken.
    EXPECT_FALSE(CheckEventCopyName(typed));
    EXPECT_EQ(reporter.Last(), wizardmsg::kCopyTaken);
}

TEST(WizardEventSummary, TextsPerCase) {
    EXPECT_EQ(EventSummary("", false), "This file has NO attached event file");
    EXPECT_EQ(EventSummary("HISTORY", false),
              "This file has the following event file attached: HISTORY  Later you may select "
              "the edit event file option from the File Settings Task.");
    EXPECT_EQ(EventSummary("MINE", true),
              "This file has the following event file attached: MINE  This file currently "
              "contains NO events.  Later you may select the edit event file option from the "
              "File Settings Task.");
}

}  // namespace
}  // namespace tb
