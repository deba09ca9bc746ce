// The form's Insert, Delete, Copy and Paste on the STATES sample: questions first, refusals
// change nothing, and the copied values are the source's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "VarFixture.h"
#include "datastore/CaseWriters.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "platform/BinFile.h"
#include "variables/VarRenumber.h"

namespace tb::test {
namespace {

// Drives the form's handlers directly on the STATES sample, with no window: a test shows a
// variable, scripts the answers to the coming questions, calls a handler and then checks its
// result, the reporter's entries, the file's bytes and Violations(). The tests rely on the
// sample's order: 18 variables, with NAME first, ABBREV second, REGION third and DIVISION fourth.
class VarEditOpsTest : public SampleCopyTest {
protected:
    void SetUp() override { Open("STATES"); }
};

TEST_F(VarEditOpsTest, DeleteAsksFirstAndNoOrARefusalLeavesTheFileAsItWas) {
    struct Case {
        const char* var;
        const char* message;  // a refusal, or nullptr for the question answered No
    };
    // Taken once for both rows, so the second row also shows that the first left nothing behind.
    const std::vector<std::uint8_t> before = FileBytes();
    for (const Case c : {Case{"REGION", nullptr}, Case{"NAME", kDeleteCaseNameMessage}}) {
        SCOPED_TRACE(c.var);
        Show(Var(c.var));
        reporter.Clear();
        reporter.Script({MsgAnswer::No});
        EXPECT_EQ(editor->OnDelete(), 0);
        // One entry exactly: a refusal must not be followed by the question, nor the question by a
        // further message.
        ASSERT_EQ(reporter.Entries().size(), 1u);
        // A refusal has to match its message to the letter, while the question only has to name
        // the variable about to go.
        if (c.message)
            EXPECT_EQ(reporter.Last(), c.message);
        else
            EXPECT_NE(reporter.Last().find("REGION"), std::string::npos) << reporter.Last();
        EXPECT_EQ(editor->saved.name, c.var);
        EXPECT_EQ(FileBytes(), before);
    }
}

TEST_F(VarEditOpsTest, DeleteAnsweredYesShowsTheNextVariableAndReopensSound) {
    // Read before the deletion, because DIVISION moves from number 4 to 3 and its values have to
    // move with it.
    const std::vector<float> division = Numbers(Var("DIVISION"));
    Show(3);
    reporter.Script({MsgAnswer::Yes});
    ASSERT_EQ(editor->OnDelete(), 1) << reporter.Last();
    EXPECT_EQ(f.header.NumVars(), 17);
    // The number stays at 3 while the variable under it changes: the old number 4 has moved down
    // into the gap.
    EXPECT_EQ(editor->CurrentNumber(), 3);
    EXPECT_EQ(editor->saved.name, "DIVISION");
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    EXPECT_EQ(Var("DIVISION"), 3);
    EXPECT_EQ(Numbers(3), division);
    // NAME lies before the deleted variable, so the header's case-name number must not shift with
    // the others.
    EXPECT_EQ(f.header.CaseNameVar(), 1);
}

TEST_F(VarEditOpsTest, InsertThenDeleteCancelsAndShowsTheVariableAgain) {
    const std::vector<std::uint8_t> before = FileBytes();
    Show(3);
    ASSERT_EQ(editor->OnInsert(), 1);
    EXPECT_TRUE(editor->InsertPending());
    EXPECT_EQ(editor->current.name, "");
    EXPECT_EQ(editor->CurrentNumber(), 3);
    // While an insertion is pending, Delete means cancelling it. No answer is scripted, and the
    // form goes back to REGION. The byte comparison below also shows that OnInsert by itself had
    // written nothing.
    ASSERT_EQ(editor->OnDelete(), 1);
    EXPECT_FALSE(editor->InsertPending());
    EXPECT_EQ(editor->saved.name, "REGION");
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(VarEditOpsTest, InsertWritesTheNewVariableBeforeTheShownOne) {
    const std::vector<float> region = Numbers(3);
    Show(3);
    ASSERT_EQ(editor->OnInsert(), 1);
    editor->current.name = "NEWVAR";
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    // The new variable takes number 3 and pushes REGION to 4. The form follows REGION, so its
    // number grows by one although the same variable is shown.
    EXPECT_EQ(editor->CurrentNumber(), 4);
    EXPECT_EQ(editor->saved.name, "REGION");
    EXPECT_EQ(f.header.NumVars(), 19);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    EXPECT_EQ(Var("NEWVAR"), 3);
    EXPECT_EQ(Var("REGION"), 4);
    EXPECT_EQ(Numbers(4), region);
    for (float v : Numbers(3)) EXPECT_TRUE(IsMissing(v));
}

TEST_F(VarEditOpsTest, InsertAtTheCapacityBoundSaysWhy) {
    // With 18 variables the capacity becomes 20, and Insert already refuses there, before the
    // variable count reaches the capacity.
    f.header.SetVarCapacity(static_cast<std::int16_t>(f.header.NumVars() + 2));
    // The editor is built anew so that it starts from the altered header.
    editor = std::make_unique<VarEditor>(f);
    Show(3);
    EXPECT_EQ(editor->OnInsert(), 0);
    EXPECT_EQ(reporter.Last(), kInsertAtCapacityMessage);
    EXPECT_FALSE(editor->InsertPending());
}

struct PasteCase {
    MsgAnswer data;  // the answer to "Do you want data copied?"
    bool valuesCopied;
};

// WithParamInterface adds only the parameter. The fixture already has a Test base, and
// TestWithParam would bring in a second one.
class VarPasteTest : public VarEditOpsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(VarPasteTest, PasteAtANewVariableTakesTheDefinitionAndOnYesTheValues) {
    const PasteCase c = GetParam();
    const int region = Var("REGION");
    const std::vector<float> values = Numbers(region);
    Show(region);
    // A copy by value, because editor->saved is overwritten as soon as another variable is loaded.
    const VarDefinition source = editor->saved;
    ASSERT_EQ(editor->OnCopy(), 1);
    Show(editor->NewNumber());
    const int target = editor->CurrentNumber();
    EXPECT_EQ(target, 19);
    std::vector<std::string> asked;
    // Answers the prompt for a name and keeps each prompt, so that the test can count them.
    // REGION2 is free, so a single prompt has to be enough.
    editor->askName = [&](const std::string& prompt) -> std::optional<std::string> {
        asked.push_back(prompt);
        return std::string("REGION2");
    };
    reporter.Script({c.data});
    ASSERT_EQ(editor->OnPaste(), 1) << reporter.Last();
    EXPECT_EQ(asked.size(), 1u);  // REGION is taken
    // The question about the data has to be the last entry, with no message after it.
    EXPECT_EQ(reporter.Entries().back().text, kPasteDataQuestion);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    ASSERT_EQ(Var("REGION2"), target);
    const std::vector<float> got = Numbers(target);
    ASSERT_EQ(got.size(), values.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (c.valuesCopied)
            EXPECT_EQ(got[i], values[i]);
        else
            EXPECT_TRUE(IsMissing(got[i]));
    }
    // Loads the variable from the reopened file, so the comparisons below are with what was
    // stored. They hold for both answers: No leaves out the values but not the labels or the
    // description.
    ASSERT_EQ(editor->LoadVariable(target), 0);
    EXPECT_EQ(editor->saved.labelRows, source.labelRows);
    EXPECT_EQ(editor->saved.shortLabels, source.shortLabels);
    EXPECT_EQ(editor->saved.description, source.description);
}

INSTANTIATE_TEST_SUITE_P(Answers, VarPasteTest,
                         ::testing::Values(PasteCase{MsgAnswer::Yes, true},
                                           PasteCase{MsgAnswer::No, false}));

TEST_F(VarEditOpsTest, PasteOverAVariableAsksAndCancelChangesNothing) {
    Show(Var("REGION"));
    ASSERT_EQ(editor->OnCopy(), 1);
    // Taken after the copy, so the comparison concerns the paste alone.
    const std::vector<std::uint8_t> before = FileBytes();
    Show(Var("ABBREV"));
    reporter.Clear();
    reporter.Script({MsgAnswer::Cancel});
    EXPECT_EQ(editor->OnPaste(), 0);
    EXPECT_EQ(reporter.Last(), kPasteReplaceQuestion);
    EXPECT_EQ(FileBytes(), before);
    // OK, a new name, and the data: ABBREV becomes a copy of REGION.
    const std::vector<float> values = Numbers(Var("REGION"));
    editor->askName = [](const std::string&) { return std::optional<std::string>("REGCOPY"); };
    // The answers are used in the order of the questions: Ok to replacing ABBREV, then Yes to the
    // data. Nothing is copied again, so the clipboard has to survive the cancelled paste above.
    reporter.Script({MsgAnswer::Ok, MsgAnswer::Yes});
    ASSERT_EQ(editor->OnPaste(), 1) << reporter.Last();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    // The replaced variable's number is kept: the copy stands at 2, where ABBREV was.
    EXPECT_EQ(Var("REGCOPY"), 2);
    EXPECT_EQ(Numbers(2), values);
}

TEST_F(VarEditOpsTest, CaseNameVariableRefusesAPaste) {
    Show(Var("REGION"));
    // With the clipboard filled, an empty clipboard cannot be the cause of the refusal below.
    ASSERT_EQ(editor->OnCopy(), 1);
    const std::vector<std::uint8_t> before = FileBytes();
    Show(1);
    EXPECT_EQ(editor->OnPaste(), 0);
    EXPECT_EQ(reporter.Last(), kCaseNameVarMessage);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(VarEditOpsTest, APrecisionVariableIsCopiedWithoutValues) {
    Show(editor->NewNumber());
    editor->current.name = "PREC";
    editor->current.precision = 1;
    editor->OnDecimalsChange("3");
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    // Continue has moved the form on, so the new variable must be shown again before it can be
    // copied.
    Show(Var("PREC"));
    ASSERT_EQ(editor->OnCopy(), 1);
    EXPECT_EQ(reporter.Last(), kPrecisionCopyMessage);
    // The copy counts as done and returns 1, yet it holds no values. A caller has to look at
    // dataState as well as full.
    EXPECT_TRUE(editor->clipboard.full);
    EXPECT_EQ(editor->clipboard.dataState, 0);
}

TEST_F(VarEditOpsTest, AnOpenEndedCopyOverTheLimitKeepsTheDefinitionOnly) {
    Show(editor->NewNumber());
    editor->current.name = "NOTES";
    editor->SetType(static_cast<int>(DefType::Alpha));
    editor->current.alphaChoice = 6;
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    const int notes = Var("NOTES");
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, notes), 0);
    // Every case's text long enough that together they pass 200 x capacity - 500 bytes.
    const long long limit = 200LL * f.header.CaseCapacity() - 500;
    // The division rounds down by less than one byte per case, so adding 2 always takes the total
    // past the limit. With a capacity of 100 and 50 cases, the limit is 19500, each text has 392
    // bytes and together they have 19600.
    const std::size_t each = static_cast<std::size_t>(limit / f.header.NumCases() + 2);
    for (int p = 1; p <= f.header.NumCases(); ++p)
        ASSERT_EQ(PutCaseText(f, info, p, std::string(each, 'x')), 1);
    // The texts were put in without the editor, so the test writes the header itself before the
    // form goes on.
    ASSERT_EQ(f.WriteHeader(), 0);
    Show(notes);
    ASSERT_EQ(editor->OnCopy(), 1);
    EXPECT_EQ(reporter.Last(), kTooMuchCopyMessage);
    EXPECT_TRUE(editor->clipboard.full);
    EXPECT_EQ(editor->clipboard.dataState, 0);
    EXPECT_TRUE(editor->clipboard.texts.empty());
    // Deleting it takes its texts out of area 30 with it.
    reporter.Script({MsgAnswer::Yes});
    ASSERT_EQ(editor->OnDelete(), 1) << reporter.Last();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    EXPECT_EQ(f.header.NumVars(), 18);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// Each operation runs in a child process that ends at its n-th file-changing call, as a kill
// would end it, for every n until the operation runs to its end: the saved file, which the form
// never writes, is byte-identical and opens as it was; the finished operation leaves a sound
// working copy that reopens with its variables.
TEST_F(VarEditOpsTest, AKillAtAnyMomentLeavesTheSavedFileUntouched) {
    // FileBytes and Reopen work on the file that path names. The test therefore switches path
    // between the saved file and the working copy.
    const std::string saved = path;
    const std::vector<std::uint8_t> before = FileBytes();
    struct Op {
        const char* name;
        // Must return 1 when the operation is done; any other result becomes exit code 3 in the
        // child and fails the test.
        std::function<int()> run;
        int vars;                // variables once it has run
        const char* shown;       // a name it leaves
        int at;                  // ... at this number
    };
    const std::vector<Op> ops = {
        {"delete", [&] {
             Show(3);
             reporter.Script({MsgAnswer::Yes});
             return editor->OnDelete();
         }, 17, "DIVISION", 3},
        {"insert", [&] {
             Show(3);
             if (editor->OnInsert() != 1) return 0;
             editor->current.name = "NEWVAR";
             return editor->OnContinue();
         }, 19, "NEWVAR", 3},
        {"paste", [&] {
             Show(3);
             if (editor->OnCopy() != 1) return 0;
             Show(editor->NewNumber());
             editor->askName = [](const std::string&) {
                 return std::optional<std::string>("REGION2");
             };
             reporter.Script({MsgAnswer::Yes});
             return editor->OnPaste();
         }, 19, "REGION2", 19},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        path = (dir / "work.tb4").string();
        int killed = 0;
        bool finished = false;
        // The bound of 5000 only keeps the loop from running on for ever; reaching it leaves
        // finished false and fails the test.
        for (long call = 0; call < 5000 && !finished; ++call) {
            // The editor works on f, so it goes first; f is then closed before its file is
            // replaced. The remove is needed because copy_file throws when its target exists.
            editor.reset();
            f = DataSetFile{};
            std::filesystem::remove(path);
            std::filesystem::copy_file(saved, path);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The file is opened before the crash is armed, so the calls counted are the
                // operation's own.
                Reopen();
                BinFile::InjectCrashAt(call);
                const int done = op.run();
                // _exit skips destructors, buffered output and the rest of the test run, so the
                // child neither tidies up the file nor reports results of its own.
                _exit(done == 1 ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The injected crash ends in an exit code. Death by a signal would be a genuine fault
            // in the operation and must not count as a kill.
            ASSERT_TRUE(WIFEXITED(status)) << status;
            const int code = WEXITSTATUS(status);
            if (code == 0) {
                finished = true;
                break;
            }
            ASSERT_EQ(code, BinFile::kCrashExitCode) << "call " << call;
            ++killed;
            const std::string working = path;
            // Points FileBytes at the saved file for one comparison; path is then set back,
            // because the next round removes and recopies whatever it names.
            path = saved;
            ASSERT_EQ(FileBytes(), before) << "call " << call;
            path = working;
        }
        EXPECT_TRUE(finished);
        // Guards against an injection that hardly ever fires, with which the loop would prove next
        // to nothing.
        EXPECT_GE(killed, 3);
        Reopen();
        EXPECT_EQ(f.header.NumVars(), op.vars);
        EXPECT_EQ(Var(op.shown), op.at);
        EXPECT_EQ(Violations(), std::vector<std::string>{});
        path = saved;
        EXPECT_EQ(FileBytes(), before);
        // Leaves the saved file open. The next operation sets path and closes f again before it
        // touches any file.
        Reopen();
        EXPECT_EQ(f.header.NumVars(), 18);
        EXPECT_EQ(Violations(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tb::test
