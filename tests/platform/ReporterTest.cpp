/*
 * Checks that messages and questions go through whichever reporter the innermost scope has made
 * current, and that a busy scope drives the installed indicator. The tests put a recording
 * reporter in place with a ScopedReporter, speak through ReportMessage or CurrentReporter, then
 * read back the texts, answers and defaults it kept. Script answers are used up in order before
 * defaults apply, and scopes nest, so the order of calls and of closing braces is part of each
 * test.
 */
#include "platform/Progress.h"
#include "platform/RecordingReporter.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(Reporter, RecordsMessagesAndAnswersFromScript) {
    RecordingReporter rec;
    ScopedReporter scope(rec);
    ReportMessage("Disk full.", "Save");
    rec.Script({MsgAnswer::No, MsgAnswer::Cancel});
    EXPECT_FALSE(CurrentReporter().AskYesNo("Save changes?", "Tabulor"));
    EXPECT_EQ(CurrentReporter().AskYesNoCancel("Really?"), MsgAnswer::Cancel);
    // Script exhausted: the default answer, the one named when a question names it.
    EXPECT_TRUE(CurrentReporter().AskOkCancel("Go on?"));
    EXPECT_FALSE(CurrentReporter().AskYesNo("Throw it away?", "Wizard", MsgAnswer::No));
    EXPECT_TRUE(CurrentReporter().AskYesNo("Keep it?", "Wizard"));
    // One message and five questions so far: entry 0 is the message, 1 and 2 took the scripted
    // answers, and 3 to 5 fell back to their defaults.
    ASSERT_EQ(rec.Entries().size(), 6u);
    EXPECT_EQ(rec.Entries()[0].text, "Disk full.");
    EXPECT_EQ(rec.Entries()[0].caption, "Save");
    EXPECT_EQ(rec.Entries()[1].answer, MsgAnswer::No);
    EXPECT_EQ(rec.Entries()[1].byDefault, MsgAnswer::Yes);
    EXPECT_EQ(rec.Entries()[3].text, "Go on?");
    EXPECT_EQ(rec.Entries()[4].byDefault, MsgAnswer::No);
    EXPECT_EQ(rec.Entries()[4].answer, MsgAnswer::No);
    EXPECT_EQ(rec.Entries()[5].byDefault, MsgAnswer::Yes);
    // A scripted answer still wins over the default.
    rec.Script({MsgAnswer::Yes});
    EXPECT_TRUE(CurrentReporter().AskYesNo("Throw it away?", "Wizard", MsgAnswer::No));
}

TEST(Reporter, ScopeRestoresPreviousReporter) {
    RecordingReporter outer, inner;
    ScopedReporter a(outer);
    {
        ScopedReporter b(inner);
        // While both scopes are alive the inner one receives this; the closing brace must bring
        // the outer reporter back before the next message.
        ReportMessage("inner");
    }
    ReportMessage("outer");
    EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

TEST(Reporter, OneMessageScopeShowsEachMessageOnce) {
    RecordingReporter rec;
    ScopedReporter a(rec);
    {
        OneMessageScope once;
        for (int i = 0; i < 3; ++i) ReportMessage("Damaged.");
        ReportMessage("Out of memory.");
        // Questions are never swallowed, even when asked twice.
        EXPECT_TRUE(CurrentReporter().AskYesNo("Go on?"));
        EXPECT_TRUE(CurrentReporter().AskYesNo("Go on?"));
        // The default a question names reaches the reporter behind.
        EXPECT_FALSE(CurrentReporter().AskYesNo("Stop?", {}, MsgAnswer::No));
    }
    ReportMessage("Damaged.");  // a new operation tells again
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"Damaged.", "Out of memory.", "Go on?",
                                                     "Go on?", "Stop?", "Damaged."}));
    // Entry 4 is "Stop?": the three equal reports left one entry, so two messages and two "Go on?"
    // come before it.
    EXPECT_EQ(rec.Entries()[4].byDefault, MsgAnswer::No);
}

TEST(BusyScope, BeginsAndEndsTheIndicator) {
    struct Count : BusyIndicator {
        int begun = 0, ended = 0;
        void Begin() override { ++begun; }
        void End() override { ++ended; }
    } count;
    SetBusyIndicator(&count);
    {
        BusyScope busy;
        EXPECT_EQ(count.begun, 1);
        EXPECT_EQ(count.ended, 0);
    }
    EXPECT_EQ(count.ended, 1);
    // The indicator is a local of this test, so the global pointer to it is cleared before the
    // test ends.
    SetBusyIndicator(nullptr);
    BusyScope none;  // no indicator: nothing happens
    EXPECT_EQ(NoProgress().Step(5), 0);
}

}  // namespace
}  // namespace tb
