// The define-variables editor on copies of the bundled samples: loading, committing new and
// changed variables, what a refusal leaves, and moving between variables. Expected values
// come from data/states_reference.py and its output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VarFixture.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "support/CrashRun.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/Text.h"
#include "support/ReferenceCsv.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Unlike a fixture tied to one sample, this one leaves Open to each test, because the tests use
// STATES, HISTORY and TITANIC. They fill the form's fields or call its change handlers, commit
// with OnContinue and read the result back through the datastore functions, not from the form.
class VarEditorTest : public SampleCopyTest {
protected:
    // Reads the stored record afresh and returns it by value, so a test can keep one from before a
    // change and compare. A failed read is reported but does not end the test, and the record is
    // returned all the same.
    VarRecord Record(int n) {
        VarInfo info;
        VarRecord rec;
        EXPECT_EQ(GetVarRecord(f, info, rec, n), 0);
        return rec;
    }
    // The pool elements variable n's labels refer to. Two variables with equal lists share the
    // same stored texts.
    std::vector<std::int32_t> Pool(int n) {
        std::vector<std::int32_t> slots;
        GetAreaPairList(f, kLabelArea, n, slots);
        return slots;
    }
    // Types into both bound boxes.
    void Bounds(const std::string& lo, const std::string& hi) {
        // OnBoundChange returns the text the box is to show, and it is put back into the box as
        // the form would do. Index 0 is the lower bound and 1 the upper; the lower is entered
        // first.
        editor->minText = editor->OnBoundChange(0, lo);
        editor->maxText = editor->OnBoundChange(1, hi);
    }
    // The reference by case: a column holds the expected values or texts of a variable, some
    // already cut or narrowed.
    ReferenceCsv cases{"variables", "states_cases.csv"};
    // The reference's single numbers, mostly counts that the questions have to quote.
    ReferenceCsv facts{"variables", "states_facts.csv"};
};

TEST_F(VarEditorTest, AFreshFormOffersABlankNumericVariableAfterTheLast) {
    Open("STATES");
    const int count = static_cast<int>(facts.Quantity("variables"));
    EXPECT_EQ(editor->CurrentNumber(), count + 1);
    EXPECT_EQ(editor->NewNumber(), count + 1);
    EXPECT_FALSE(editor->ExistingShown());
    EXPECT_EQ(editor->current.type, static_cast<int>(DefType::Numeric));
    EXPECT_TRUE(editor->current.name.empty());
    EXPECT_FALSE(editor->Changed());
    // Continue without changes does nothing; with changes and no name it says so.
    const auto before = FileBytes();
    EXPECT_EQ(editor->OnContinue(), 1);
    // A changed description without a name is enough to turn Continue from success into a refusal.
    // The byte comparison then covers both calls.
    editor->current.description = "x";
    EXPECT_EQ(editor->OnContinue(), 0);
    EXPECT_EQ(reporter.Last(), kNameBeforeNextMessage);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(VarEditorTest, DivisionGivenOneAndNineIsStoredAsCodesWithItsValuesAndLabels) {
    Open("STATES");
    const int n = Var("DIVISION");
    Show(n);
    // The labels are read before the change, because the commit rewrites the variable in another
    // storage kind and must carry them over.
    std::vector<std::string> labels;
    std::vector<float> values;
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    GetCategoryLabelListV4(f, info, labels, values);
    Bounds("1", "9");
    // The two bounds alone fill the label rows, one for each whole number from 1 to 9, with the
    // values in order.
    EXPECT_EQ(editor->current.labelRows, facts.Quantity("division_labels"));
    EXPECT_THAT(std::vector<float>(editor->current.values.begin(),
                                   editor->current.values.begin() + 9),
                ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(editor->CurrentNumber(), n + 1);
    const VarRecord rec = Record(n);
    // Nine different values fit the sixteen patterns of four bits, so the smaller code kind is
    // chosen.
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::Code4));
    EXPECT_EQ(rec.numCategories, 9);
    EXPECT_EQ(rec.rangeCheck, 1);
    // The storage changes but the values read back must not.
    EXPECT_EQ(Numbers(n), cases.CaseColumn("DIVISION"));
    std::vector<std::string> after;
    // The info read earlier describes the old storage, so it is fetched again before the labels
    // are read.
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    GetCategoryLabelListV4(f, info, after, values);
    EXPECT_EQ(after, labels);
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

TEST_F(VarEditorTest, AbbrevCutToOneCharacterKeepsTheFirstLetters) {
    Open("STATES");
    const int n = Var("ABBREV");
    Show(n);
    // Choice 5 takes the width from alphaLength; the fixed choices do not need that field.
    editor->current.alphaChoice = 5;
    editor->current.alphaLength = 1;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(Record(n).width, 1);
    std::vector<std::string> want;
    for (int r = 0; r < cases.Rows(); ++r) want.push_back(cases.Text(r, "ABBREV1"));
    std::vector<std::string> got = Texts(n);
    // Only the reference's rows are compared; entries of Texts beyond them are left out.
    got.resize(want.size());
    EXPECT_EQ(got, want);
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

// A copy of NAME made shorter ("10 char." or "Specify length:" 6) asks first with the number
// of names it will cut and the first of them; Cancel leaves every byte as it was, OK keeps the
// first letters of every name.
TEST_F(VarEditorTest, ATextVariableMadeShorterAsksFirstWithTheCount) {
    // Choice 1 has a fixed width of 10 and leaves length at 0, while choice 5 uses length. Both
    // rows go through the same steps on a fresh copy of the sample.
    const struct Case {
        const char* name;
        int choice;
        int length;
        const char* column;  // the names as cut, in states_cases.csv
        const char* count;   // how many are cut, in states_facts.csv
    } shorter[] = {
        {"10 char.", 1, 0, "NAME10", "names_over_10"},
        {"Specify length: 6", 5, 6, "NAME6", "names_over_6"},
    };
    // The texts of variable n as stored, without the blanks that fill their field.
    const auto trimmed = [this](int n) {
        std::vector<std::string> out = Texts(n);
        for (std::string& t : out) t = std::string(TrimRight(t));
        return out;
    };
    for (const Case& c : shorter) {
        SCOPED_TRACE(c.name);
        if (!path.empty()) {  // the copy the row before changed
            // The editor refers to f, so it is dropped first; f is then closed, and only after
            // that is the file removed for Open to copy again.
            editor.reset();
            f = DataSetFile{};
            std::filesystem::remove(path);
        }
        Open("STATES");
        const int name = Var("NAME");
        Show(name);
        // The test works on a pasted copy because NAME itself is the case-name variable, whose
        // changes the form refuses.
        ASSERT_EQ(editor->OnCopy(), 1);
        Show(editor->NewNumber());
        const int n = editor->CurrentNumber();
        // NAME is taken, so the paste asks for a name and gets this one.
        editor->askName = [](const std::string&) { return std::optional<std::string>("PUPIL"); };
        reporter.Script({MsgAnswer::Yes});  // the data copied too
        ASSERT_EQ(editor->OnPaste(), 1) << reporter.Last();
        ASSERT_EQ(Var("PUPIL"), n);
        const std::vector<std::string> names = trimmed(n);
        Show(n);
        // The first name longer than the new field, whole and as it is to be kept.
        int first = -1;
        // Stops at the first case whose reference text is shorter than the stored name, which is
        // the one the question has to quote.
        for (int r = 0; r < cases.Rows() && first < 0; ++r)
            if (cases.Text(r, c.column).size() < names[static_cast<std::size_t>(r)].size())
                first = r;
        ASSERT_GE(first, 0);
        const int width = c.choice == 1 ? 10 : c.length;
        // The expected question is put together from the reference: the count of names cut, the
        // new width, then the first such name whole and as cut. It is compared as a whole, so a
        // wrong count or a wrong example fails.
        const std::string asked =
            CFormat(kTextsCutHeadFormat, static_cast<int>(facts.Quantity(c.count))) +
            CFormat(" than the new length of %d characters and will be cut (\"", width) +
            names[static_cast<std::size_t>(first)] + "\" to \"" + cases.Text(first, c.column) +
            "\").";
        // Taken after the paste, so that only the cancelled Continue is judged.
        const auto before = FileBytes();
        reporter.Clear();
        reporter.Script({MsgAnswer::Cancel});
        editor->current.alphaChoice = c.choice;
        editor->current.alphaLength = c.length;
        EXPECT_EQ(editor->OnContinue(), 0);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{asked});
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(trimmed(n), names);
        EXPECT_EQ(editor->CurrentNumber(), n);
        reporter.Clear();
        // The choice and length are not entered again: Cancel kept the edits in the form, so a
        // second Continue asks the same question and this time goes through.
        reporter.Script({MsgAnswer::Ok});
        ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{asked});
        EXPECT_EQ(Record(n).width, width);
        std::vector<std::string> want;
        // Stored texts fill their field with blanks: a name cut after a blank ("North ") reads
        // back without it.
        for (int r = 0; r < cases.Rows(); ++r)
            want.emplace_back(TrimRight(cases.Text(r, c.column)));
        std::vector<std::string> got = trimmed(n);
        // As above, entries beyond the reference's rows are not compared.
        got.resize(want.size());
        EXPECT_EQ(got, want);
        EXPECT_THAT(Violations(), ::testing::IsEmpty());
    }
}

// Accented texts, stored in Windows-1252, in a field made 6 long: a text of six letters with
// an accent is whole and not counted; a longer one is counted, named and cut after its sixth
// letter.
TEST_F(VarEditorTest, AccentedTextsMadeShorterAreCountedByTheirLetters) {
    Open("STATES");
    const int n = Var("ABBREV");
    // The accented letter is one byte in Windows-1252 but two in UTF-8. The shorter text therefore
    // has six letters, and a count of UTF-8 bytes would give seven and wrongly report it as cut.
    // The longer one has ten letters.
    const std::string longer = "Gen\xe8ve-sur", six = "Gen\xe8ve";
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    ASSERT_EQ(PutCaseText(f, info, 1, longer), 1);
    ASSERT_EQ(PutCaseText(f, info, 2, six), 1);
    // Read after the two texts are put in and before the change, to show that the other cases stay
    // as they are.
    const std::vector<std::string> others = Texts(n);
    Show(n);
    // The other abbreviations are two letters long.
    const std::string asked = std::string(kTextCutHead) +
                              " than the new length of 6 characters and will be cut (\"" + longer +
                              "\" to \"" + six + "\").";
    reporter.Script({MsgAnswer::Ok});
    editor->current.alphaChoice = 5;
    editor->current.alphaLength = 6;
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    // Only one text may be reported, in the singular, although two cases hold accented texts.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{asked});
    EXPECT_EQ(Record(n).width, 6);
    const std::vector<std::string> stored = Texts(n);
    // Case 1 is element 0 here. The cut text and the one that already fitted now read the same.
    EXPECT_EQ(TrimRight(stored[0]), six);
    EXPECT_EQ(TrimRight(stored[1]), six);
    EXPECT_EQ(TrimRight(stored[2]), TrimRight(others[2]));
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

TEST_F(VarEditorTest, ANewVariableWithDecimalsSurvivesReopening) {
    Open("STATES");
    // The blank form's own number, one past the last variable; the commit makes it the number of
    // the new variable.
    const int n = editor->CurrentNumber();
    editor->current.name = "GDP";
    editor->current.description = "Gross product";
    editor->OnDecimalsChange("1");
    ASSERT_EQ(editor->OnContinue(), 1);
    // After a commit the form goes on to the next blank variable, and the new one is now the last
    // in the header.
    EXPECT_EQ(editor->CurrentNumber(), n + 1);
    EXPECT_EQ(f.header.NumVars(), n);
    Reopen();
    Show(n);
    EXPECT_EQ(editor->current.name, "GDP");
    EXPECT_EQ(editor->current.description, "Gross product");
    EXPECT_EQ(editor->current.decimals, 1);
    // One decimal rules out whole-number codes, so the values are stored as floats.
    EXPECT_EQ(Record(n).kind, static_cast<int>(StorageKind::Float32));
    const VarRecord rec = Record(n);
    // The field holds twelve characters 0, not zero bytes. Comparing the whole range checks its
    // length too.
    EXPECT_EQ(std::string(rec.bytes64.begin(), rec.bytes64.end()), "000000000000");
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

TEST_F(VarEditorTest, RefusedChangesLeaveTheWorkingCopyByteIdentical) {
    Open("STATES");
    struct Case {
        const char* name;
        const char* var;
        // A plain function pointer, so the lambdas below capture nothing and reach the form only
        // through their argument.
        void (*edit)(VarEditor&);
        std::vector<MsgAnswer> answers;
        std::string message;
    };
    const std::vector<Case> refusals = {
        {"date type cancelled", "REGION",
         [](VarEditor& e) { e.SetType(static_cast<int>(DefType::Date)); },
         {MsgAnswer::Cancel}, kTypeEraseMessage},
        {"case name variable", "NAME",
         [](VarEditor& e) { e.current.description = "other"; }, {}, kCaseNameVarMessage},
        {"name taken", "POP75", [](VarEditor& e) { e.current.name = "INCOME"; }, {},
         "Variable 6 already has this name."},
        {"narrower range cancelled", "POP75",
         [](VarEditor& e) {
             // The lower bound is changed together with the description. Cancelling has to hold
             // back both, not just the range the question is about.
             e.minText = e.OnBoundChange(0, "1000");
             e.current.description = "renamed too";
         },
         {MsgAnswer::Cancel}, "12 stored values lie outside the new range and will become missing."},
        {"one value outside, cancelled", "POP75",
         [](VarEditor& e) { e.minText = e.OnBoundChange(0, "370"); }, {MsgAnswer::Cancel},
         "1 stored value lies outside the new range and will become missing."},
        {"fractions to codes cancelled", "ILLITERACY",
         [](VarEditor& e) {
             // Whole numbers with both bounds given are what turns the variable into codes, so all
             // three entries are needed to reach this question.
             e.OnDecimalsChange("0");
             e.minText = e.OnBoundChange(0, "0");
             e.maxText = e.OnBoundChange(1, "3");
         },
         {MsgAnswer::Cancel},
         CFormat(kValuesFractionalFormat,
                 static_cast<int>(facts.Quantity("illiteracy_fractional")))},
        {"fractions to codes of more than four bits cancelled", "MURDER76",
         [](VarEditor& e) {
             e.OnDecimalsChange("0");
             e.minText = e.OnBoundChange(0, "0");
             e.maxText = e.OnBoundChange(1, "20");
         },
         {MsgAnswer::Cancel},
         CFormat(kValuesFractionalFormat,
                 static_cast<int>(facts.Quantity("murder76_fractional_0_20")))},
        {"fractions and values outside, cancelled", "ILLITERACY",
         [](VarEditor& e) {
             // With the range 1 to 2, some values drop out for lying outside and others for their
             // decimals. The last number of the message is the sum of the first two, so a value
             // that is both outside and fractional must be counted only once.
             e.OnDecimalsChange("0");
             e.minText = e.OnBoundChange(0, "1");
             e.maxText = e.OnBoundChange(1, "2");
         },
         {MsgAnswer::Cancel},
         CFormat(kValuesOutsideAndFractionalFormat,
                 static_cast<int>(facts.Quantity("illiteracy_outside_1_2")),
                 static_cast<int>(facts.Quantity("illiteracy_fractional_1_2")),
                 static_cast<int>(facts.Quantity("illiteracy_outside_1_2") +
                                  facts.Quantity("illiteracy_fractional_1_2")))},
    };
    // All rows share one open file. That works only because no refusal may write, which the byte
    // comparison checks in every row.
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const int n = Var(c.var);
        Show(n);
        reporter.Clear();
        for (MsgAnswer a : c.answers) reporter.Script({a});
        const auto before = FileBytes();
        c.edit(*editor);
        EXPECT_EQ(editor->OnContinue(), 0);
        EXPECT_EQ(reporter.Last(), c.message);
        EXPECT_EQ(FileBytes(), before);
        // A refusal keeps the form on the variable, so the user can correct the entry.
        EXPECT_EQ(editor->CurrentNumber(), n);
        // Puts the stored definition back, so that this row's edits are not still pending when the
        // next row shows another variable.
        editor->OnReset();
    }
    // The case-name variable shows its stored definition again.
    EXPECT_EQ(Var("INCOME"), 6);
}

// A single value outside is told in the singular; it alone becomes missing.
TEST_F(VarEditorTest, ANarrowerRangeThatDropsOneValueSaysSo) {
    Open("STATES");
    const int n = Var("POP75");
    Show(n);
    // Only the lower bound is entered, so values can drop out at the low end alone.
    editor->minText = editor->OnBoundChange(0, "370");
    reporter.Script({MsgAnswer::Ok});
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(reporter.Last(), "1 stored value lies outside the new range and will become missing.");
    // Ties the number written in the message to the reference's own count.
    EXPECT_EQ(facts.Quantity("pop75_below_370"), 1);
    const std::vector<float> values = Numbers(n);
    // Missing is an ordinary value that equals itself, so std::count can find it. One in all means
    // that the variable had none before.
    EXPECT_EQ(std::count(values.begin(), values.end(), kMissing), 1);
    EXPECT_EQ(Record(n).minimum, 370);
}

TEST_F(VarEditorTest, ANarrowerRangeGivesTheNumberOfValuesItTurnsMissing) {
    Open("STATES");
    const int n = Var("POP75");
    Show(n);
    editor->minText = editor->OnBoundChange(0, "1000");
    reporter.Script({MsgAnswer::Ok});
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(reporter.Last(), "12 stored values lie outside the new range and will become missing.");
    EXPECT_EQ(facts.Quantity("pop75_below_1000"), 12);
    // The reference column has the twelve low values as missing and the others unchanged, so this
    // also shows that no value in range was lost.
    EXPECT_EQ(Numbers(n), cases.CaseColumn("POP75_GE_1000"));
    EXPECT_EQ(Record(n).minimum, 1000);
    EXPECT_EQ(Record(n).rangeCheck, 1);
}

// Whole-number codes hold no fractions: turning a variable with one decimal into codes asks
// first, then keeps its whole values and makes every fractional one missing, whether the codes
// take four bits (ILLITERACY as 0-3) or eight (MURDER76 as 0-20).
TEST_F(VarEditorTest, FractionalValuesTurnedIntoCodesAskFirstAndBecomeMissing) {
    struct Case {
        const char* var;
        const char* low;
        const char* high;
        StorageKind kind;
        const char* fractional;  // the reference's count of values with decimals
        const char* whole;       // the reference's column of the values kept
    };
    // The range 0 to 3 needs four codes and fits four bits. The range 0 to 20 needs 21, more than
    // the sixteen that four bits can hold, so it takes eight.
    const std::vector<Case> table = {
        {"ILLITERACY", "0", "3", StorageKind::Code4, "illiteracy_fractional", "ILLITERACY_WHOLE"},
        {"MURDER76", "0", "20", StorageKind::Code8, "murder76_fractional_0_20", "MURDER76_WHOLE"},
    };
    Open("STATES");
    for (const Case& c : table) {
        SCOPED_TRACE(c.var);
        const int n = Var(c.var);
        Show(n);
        // The decimals are set to 0 before the bounds are entered; only then can the range be one
        // of whole-number codes.
        editor->OnDecimalsChange("0");
        Bounds(c.low, c.high);
        reporter.Clear();
        reporter.Script({MsgAnswer::Ok});
        ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
        // None lies outside the range: the question gives the decimals as the reason.
        EXPECT_EQ(reporter.Last(),
                  CFormat(kValuesFractionalFormat, static_cast<int>(facts.Quantity(c.fractional))));
        const VarRecord rec = Record(n);
        EXPECT_EQ(rec.kind, static_cast<int>(c.kind));
        // For a numeric variable the record's width holds the number of decimals, which is now 0.
        EXPECT_EQ(rec.width, 0);
        EXPECT_EQ(rec.rangeCheck, 1);
        EXPECT_EQ(Numbers(n), cases.CaseColumn(c.whole));
        EXPECT_THAT(Violations(), ::testing::IsEmpty());
    }
}

TEST_F(VarEditorTest, ADescriptionAloneRewritesOnlyItsRecord) {
    Open("STATES");
    const int n = Var("INCOME");
    Show(n);
    const VarRecord rec = Record(n);
    // A copy of the whole header, taken before the commit so that it can be compared byte by byte.
    const DataSetHeader before = f.header;
    const auto bytes = FileBytes();
    editor->current.description = "Per capita income, 1974 dollars";
    ASSERT_EQ(editor->OnContinue(), 1);
    // The description is stored apart from the variable's record, so the record must come back
    // equal.
    EXPECT_EQ(Record(n), rec);
    std::string text;
    ASSERT_EQ(GetVarDescriptionRaw(f, n, text), 0);
    EXPECT_EQ(text, "Per capita income, 1974 dollars");
    // Only area 14's descriptor changed in the header, and only its bytes in the file.
    DataSetHeader expected = before;
    const RecordArea a = f.header.Record(kDescriptionArea);
    // Puts the new descriptor of this one area into the old header. If the two are then equal,
    // nothing else in the header has changed.
    expected.SetRecord(a);
    EXPECT_EQ(expected.bytes, f.header.bytes);
    const auto after = FileBytes();
    // The commit may lengthen the file but not shorten it, so the loop can index both versions up
    // to the old length.
    ASSERT_GE(after.size(), bytes.size());
    // Starts after the header, which has just been compared.
    for (std::size_t i = kHeaderSize; i < bytes.size(); ++i) {
        if (bytes[i] == after[i]) continue;
        // Vector indexes start at 0 and file positions at 1, hence the i + 1: an area that starts
        // at position 5001 begins at index 5000. One position past the area's end is accepted too.
        EXPECT_TRUE(i + 1 >= static_cast<std::size_t>(a.indexStart) &&
                    i + 1 <= static_cast<std::size_t>(a.end) + 1)
            << "byte " << i << " outside area 14";
    }
    // Visiting without a change writes nothing.
    const auto visited = FileBytes();
    // Showing the next variable leaves this one, which is where a form holding changes would
    // commit them.
    Show(n);
    Show(n + 1);
    EXPECT_EQ(FileBytes(), visited);
}

TEST_F(VarEditorTest, ALongDescriptionIsReadWhole) {
    Open("STATES");
    const int n = Var("AREA");
    Show(n);
    std::string text;
    // Every word carries its own number, so a piece that is lost, repeated or out of place makes
    // the text differ.
    for (int i = 0; text.size() < 2500; ++i) text += "word" + std::to_string(i) + " ";
    // Drops the last blank, so that the comparison does not depend on how blanks at the end are
    // kept.
    text.pop_back();
    editor->current.description = text;
    ASSERT_EQ(editor->OnContinue(), 1);
    Reopen();
    Show(n);
    EXPECT_EQ(editor->current.description, text);
    // The text as loaded has to equal the stored one exactly, or the form would take an untouched
    // variable for a changed one.
    EXPECT_FALSE(editor->Changed());
}

TEST_F(VarEditorTest, EqualLabelsShareTheirPoolElements) {
    Open("STATES");
    // After each commit the form offers a new blank variable, so the second pass needs no Show.
    for (const char* name : {"YESNO1", "YESNO2"}) {
        editor->current.name = name;
        Bounds("0", "1");
        ASSERT_EQ(editor->current.labelRows, 2);
        editor->current.shortLabels[0] = "No";
        editor->current.shortLabels[1] = "Yes";
        // The labels are written straight into the definition, so the test sets the flag that
        // marks them as changed.
        editor->labelsChanged = true;
        ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    }
    const int n = f.header.NumVars();
    EXPECT_EQ(Pool(n).size(), 3u);  // entry 0 unused
    // Both variables refer to the same elements, so the second one has added no texts of its own
    // to the pool.
    EXPECT_EQ(Pool(n), Pool(n - 1));
    EXPECT_EQ(Record(n).hasLabels, 1);
    EXPECT_EQ(Record(n).kind, static_cast<int>(StorageKind::Code4));
}

TEST_F(VarEditorTest, EveryLabelledRowIsKeptOutsideTheValuesSeen) {
    Open("STATES");
    const int n = Var("REGION");
    Show(n);
    ASSERT_EQ(editor->current.labelRows, 4);
    // Adds a fifth row whose value 9 occurs in no case and leaves a gap after 4.
    editor->current.labelRows = 5;
    editor->current.values[4] = 9;
    editor->current.shortLabels[4] = "Unknown";
    editor->labelsChanged = true;
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    const VarRecord rec = Record(n);
    EXPECT_EQ(rec.maximum, 4);  // the values seen, not the labels, give the range
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, labels, values);
    // The extra row comes back with its own value 9, not with the 5 that would follow on from the
    // fourth row.
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 4, 9));
    EXPECT_EQ(labels.back(), "Unknown");
    EXPECT_EQ(rec.hasLabels, 1);
}

TEST_F(VarEditorTest, FewerDecimalsShownKeepEveryStoredDigit) {
    Open("STATES");
    const int n = Var("LON");
    // Every stored value is kept to compare, because a rounding to two decimals would be lost on a
    // look at the record alone.
    const std::vector<float> before = Numbers(n);
    Show(n);
    editor->OnDecimalsChange("2");
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    // The width changes to 2 as the decimals shown, while the floats themselves are left alone and
    // no question is asked.
    EXPECT_EQ(Record(n).width, 2);
    EXPECT_EQ(Numbers(n), before);
}

TEST_F(VarEditorTest, TheFirstOpenEndedVariableLaysOutItsTextArea) {
    Open("STATES");
    // The sample must start without this area; otherwise the commit would add to an area already
    // laid out.
    ASSERT_FALSE(f.header.Record(kOpenTextArea).Exists());
    // Both numbers are taken before the commit, because the new area is placed from them.
    const std::int32_t usedEnd = f.header.UsedEnd();
    const std::int32_t C = f.header.CaseCapacity();
    editor->current.name = "NOTES";
    editor->SetType(static_cast<int>(DefType::Alpha));
    // Choice 6 of the alphabetic type is the open-ended one, stored as OpenText and without a
    // fixed width.
    editor->current.alphaChoice = 6;
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    const RecordArea a = f.header.Record(kOpenTextArea);
    // The area follows the last used position. It has 4 index bytes for each case of the capacity
    // and then 10 bytes of text for each. With a used end of 20000 and a capacity of 100, the
    // index starts at 20001, the texts at 20401, and the area ends at 21400.
    EXPECT_EQ(a.indexStart, usedEnd + 1);
    EXPECT_EQ(a.capacity, C);
    EXPECT_EQ(a.dataBase, a.indexStart + 4 * C);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.liveBytes, 0);
    // With no texts yet, the next one goes to the very start of the data part.
    EXPECT_EQ(a.writePos, a.dataBase);
    EXPECT_EQ(a.dataSize, 10 * C);
    EXPECT_EQ(a.end, a.dataBase + a.dataSize - 1);
    // The header's used end has to cover the new area, or an area added later would be laid over
    // it.
    EXPECT_GE(f.header.UsedEnd(), a.end);
    EXPECT_EQ(Record(f.header.NumVars()).kind, static_cast<int>(StorageKind::OpenText));
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

TEST_F(VarEditorTest, GoToRefusesNumbersOutsideTheVariables) {
    Open("STATES");
    Show(3);
    // One entry for each way to be wrong: below the first variable, at the capacity, one past the
    // new variable's number, and no number at all.
    for (const std::string& typed :
         {std::string("0"), std::to_string(f.header.VarCapacity()),
          std::to_string(editor->NewNumber() + 1), std::string("x")}) {
        SCOPED_TRACE(typed);
        reporter.Clear();
        EXPECT_EQ(editor->OnGoTo(typed), 0);
        EXPECT_EQ(reporter.Last(), kBadNumberMessage);
        // A refused number must not move the form, so each pass starts from variable 3 again.
        EXPECT_EQ(editor->CurrentNumber(), 3);
    }
    EXPECT_EQ(editor->OnGoTo("5"), 1);
    EXPECT_EQ(editor->CurrentNumber(), 5);
}

TEST_F(VarEditorTest, LeavingWithBadBoundsKeepsTheFormUnlessTheUserDiscards) {
    Open("STATES");
    const int n = Var("POP75");
    Show(n);
    const auto before = FileBytes();
    // The lower bound is above the upper one, so the form cannot be committed.
    Bounds("900", "100");
    reporter.Script({MsgAnswer::No});
    // Leaving first tries to commit. That fails with the message about the bounds, and only then
    // comes the question whether to discard; No keeps the user on the form.
    EXPECT_FALSE(editor->Leave());
    EXPECT_THAT(reporter.Texts(), ElementsAre(kMaxNotHigherMessage, kLeaveRefusedQuestion));
    // The bad entry stays in the form to be corrected.
    EXPECT_EQ(editor->current.minimum, 900);
    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    // Yes gives up the entries: the form is back at the stored definition and nothing has been
    // written.
    EXPECT_TRUE(editor->Leave());
    EXPECT_FALSE(editor->Changed());
    EXPECT_EQ(FileBytes(), before);
    // A committed change leaves without a question.
    reporter.Clear();
    // The form still shows the same variable after the discard, so this is a sound change made on
    // its stored definition.
    editor->current.description = "People, 1975";
    EXPECT_TRUE(editor->Leave());
    EXPECT_TRUE(reporter.Empty());
    std::string text;
    GetVarDescriptionRaw(f, n, text);
    EXPECT_EQ(text, "People, 1975");
}

TEST_F(VarEditorTest, HistoryYearShowsTheYearFormat) {
    Open("HISTORY");
    Show(Var("YEAR"));
    EXPECT_EQ(editor->current.type, static_cast<int>(DefType::Date));
    EXPECT_EQ(editor->current.dateFormat, 3);
    // Format 3 is four characters wide, enough for a year alone.
    EXPECT_EQ(DateFormatWidth(editor->current.dateFormat), 4);
}

TEST_F(VarEditorTest, ANewMaximumForAnAnalyzerVariableAsksFirst) {
    Open("TITANIC");
    const int n = Var("CLASS");
    // The count is one more than the number of variables listed: 4 means three, at positions 1 to
    // 3.
    ASSERT_EQ(f.header.VzCount(), 4);
    ASSERT_THAT((std::vector<int>{f.header.VzVar(1), f.header.VzVar(2), f.header.VzVar(3)}),
                ElementsAre(n, Var("SEX"), Var("AGE")));
    // The variable must have analyzer texts to begin with, or their removal below would prove
    // nothing.
    ASSERT_NE(Record(n).hasShortPhrases, 0);
    Show(n);
    ASSERT_EQ(editor->current.analyzerMarker, 1);
    const auto before = FileBytes();
    editor->maxText = editor->OnBoundChange(1, "5");
    reporter.Script({MsgAnswer::No});
    EXPECT_EQ(editor->OnContinue(), 0);
    EXPECT_EQ(reporter.Last(), kAnalyzerQuestion);
    // No puts the stored definition back into the form, unlike a cancelled cut of texts, which
    // keeps the edits. The maximum therefore has to be entered again below.
    EXPECT_FALSE(editor->Changed());
    EXPECT_EQ(editor->current.maximum, 4);  // the dictionary's last class, as stored
    EXPECT_EQ(FileBytes(), before);

    editor->maxText = editor->OnBoundChange(1, "5");
    reporter.Script({MsgAnswer::Yes});
    ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
    // A count of 3 means two listed. SEX and AGE move up by one position, so the list has no gap
    // where CLASS was.
    EXPECT_EQ(f.header.VzCount(), 3);
    EXPECT_THAT((std::vector<int>{f.header.VzVar(1), f.header.VzVar(2)}),
                ElementsAre(Var("SEX"), Var("AGE")));
    const VarRecord rec = Record(n);
    EXPECT_EQ(rec.hasShortPhrases, 0);
    EXPECT_EQ(rec.hasPhrases, 0);
    EXPECT_EQ(rec.maximum, 5);
    std::vector<std::string> phrases;
    // The texts themselves are gone too, not just the marks in the record.
    EXPECT_EQ(GetVarShortPhrases(f, n, phrases), 0);
    // A new maximum alone keeps every category label.
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, labels, values);
    // There are still four labels although the maximum is now 5: the new value gets no row of its
    // own.
    EXPECT_THAT(labels, ElementsAre("1st", "2nd", "3rd", "Crew"));
    EXPECT_EQ(rec.hasLabels, 1);
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

// The analyzer's texts travel with a variable pasted into a new place: SURVIVED keeps its
// phrases, and SEX its short phrases while joining the header's list up to 13 listed; the
// fourteenth is said and not listed, its texts written all the same. The texts are those the
// sample is built with (tools/CMakeLists.txt).
TEST_F(VarEditorTest, PastedAnalyzerVariablesKeepTheirTextsAndTheListStopsAtThirteen) {
    Open("TITANIC");
    const int sex = Var("SEX"), survived = Var("SURVIVED");
    ASSERT_EQ(f.header.VzCount(), 4);
    int pasted = 0;
    editor->askName = [&](const std::string&) {
        // Gives P1, P2 and so on, so that every name is new and no paste has to ask twice.
        return std::optional<std::string>("P" + std::to_string(++pasted));
    };
    // Pastes the clipboard into a new variable at the end, so NumVars() is then its number.
    // Clearing the reporter first makes the messages checked later those of this paste alone. A
    // failed ASSERT in here only leaves the lambda, not the test.
    auto pasteNew = [&] {
        reporter.Clear();
        Show(editor->NewNumber());
        reporter.Script({MsgAnswer::No});  // no values
        ASSERT_EQ(editor->OnPaste(), 1) << reporter.Last();
    };
    std::vector<std::string> texts;

    Show(survived);
    ASSERT_EQ(editor->OnCopy(), 1);
    pasteNew();
    const int outcome = f.header.NumVars();
    ASSERT_NE(Record(survived).hasPhrases, 0);
    // The phrases are carried although the values were declined.
    EXPECT_EQ(Record(outcome).hasPhrases, Record(survived).hasPhrases);
    EXPECT_EQ(GetVarPhrases(f, outcome, texts), 2);
    EXPECT_THAT(texts, ElementsAre("lost their lives", "survived"));
    EXPECT_EQ(f.header.VzCount(), 4);  // an outcome is not listed

    Show(sex);
    ASSERT_EQ(editor->OnCopy(), 1);
    // Eleven pastes from one copy: ten fill the places left in the list, and the last one finds it
    // full.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        pasteNew();
        const int n = f.header.NumVars();
        EXPECT_EQ(Record(n).hasShortPhrases, Record(sex).hasShortPhrases);
        EXPECT_EQ(GetVarShortPhrases(f, n, texts), 2);
        EXPECT_THAT(texts, ElementsAre("men", "women"));
        const bool full = i == 10;  // 3 listed before, 13 after the tenth
        const auto said = reporter.Texts();
        // The message has to come with the eleventh paste and with none before it.
        EXPECT_EQ(std::count(said.begin(), said.end(), kAnalyzerListFullMessage), full ? 1 : 0);
        // Being one more than the number listed, the count goes from 5 after the first paste to 14
        // after the tenth, and then stays there.
        EXPECT_EQ(f.header.VzCount(), full ? 14 : 5 + i);
        if (!full) {
            // The pasted variables take positions 4 to 13 in turn, behind the three the sample
            // lists.
            EXPECT_EQ(f.header.VzVar(4 + i), n);
        }
    }
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
    const int last = f.header.NumVars();
    Reopen();
    EXPECT_EQ(GetVarShortPhrases(f, last, texts), 2);
    // Position 13 holds the tenth paste, the last but one variable, so the eleventh did not push
    // it out.
    EXPECT_EQ(f.header.VzVar(13), last - 1);
}

// Pasted over an existing variable, a variable brings its own analyzer texts or none: the
// replaced variable's texts and its place in the analyzer's list go with it. SURVIVED over
// SEX carries "lost their lives"/"survived" and no "men"/"women", and leaves the list; SEX over
// CLASS carries "men"/"women" and takes CLASS's place at the end of the list; a variable
// without texts over AGE leaves AGE's texts behind. Texts as the sample is built with
// (tools/CMakeLists.txt).
TEST_F(VarEditorTest, APasteOverAVariableCarriesItsOwnAnalyzerTextsOrNone) {
    struct Row {
        const char* from;
        const char* over;
        // The texts the replaced variable must have afterwards; an empty list means none, and its
        // mark in the record must then be off.
        std::vector<std::string> phrases, shortPhrases;
    };
    const std::vector<Row> rows = {
        {"SURVIVED", "SEX", {"lost their lives", "survived"}, {}},
        {"SEX", "CLASS", {}, {"men", "women"}},
        {"CLASS", "AGE", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " over " + r.over);
        // Each row needs the sample as it was, so the editor and the file are let go and the
        // changed copy is removed before Open makes a new one. On the first row there is no copy
        // yet, and the remove does nothing.
        editor.reset();
        f = DataSetFile{};
        std::filesystem::remove(dir / "TITANIC.tb4");
        Open("TITANIC");
        const int from = Var(r.from), over = Var(r.over);
        // CLASS has lost its texts first, so it carries none.
        if (std::string(r.from) == "CLASS") {
            Show(from);
            // Raising the maximum and answering Yes drops the variable's analyzer texts and its
            // place in the list.
            editor->maxText = editor->OnBoundChange(1, "5");
            reporter.Script({MsgAnswer::Yes});
            ASSERT_EQ(editor->OnContinue(), 1) << reporter.Last();
        }
        // Works out the list to expect. The replaced variable is left out, and it is put at the
        // end if the pasted one has short phrases. For SEX over CLASS, the list CLASS, SEX, AGE
        // becomes SEX, AGE, CLASS. For SURVIVED over SEX it becomes CLASS, AGE.
        std::vector<int> listed;
        for (int k = 1; k < f.header.VzCount(); ++k)
            if (f.header.VzVar(k) != over) listed.push_back(f.header.VzVar(k));
        if (!r.shortPhrases.empty()) listed.push_back(over);
        Show(from);
        ASSERT_EQ(editor->OnCopy(), 1);
        Show(over);
        // Its own name is proposed and taken: the pasted variable keeps the name it replaces.
        editor->askName = [&](const std::string&) {
            // Read when the prompt comes up, so it is the name the form holds at that moment.
            return std::optional<std::string>(editor->current.name);
        };
        // Ok to replacing the variable and No to the data, in the order the questions come.
        reporter.Script({MsgAnswer::Ok, MsgAnswer::No});
        ASSERT_EQ(editor->OnPaste(), 1) << reporter.Last();
        EXPECT_THAT(Violations(), ::testing::IsEmpty());
        Reopen();
        std::vector<std::string> texts;
        GetVarPhrases(f, over, texts);
        EXPECT_EQ(texts, r.phrases);
        // Emptied between the two reads, so that phrases found by the first cannot pass for short
        // phrases.
        texts.clear();
        GetVarShortPhrases(f, over, texts);
        EXPECT_EQ(texts, r.shortPhrases);
        EXPECT_EQ(Record(over).hasPhrases != 0, !r.phrases.empty());
        EXPECT_EQ(Record(over).hasShortPhrases != 0, !r.shortPhrases.empty());
        std::vector<int> now;
        for (int k = 1; k < f.header.VzCount(); ++k) now.push_back(f.header.VzVar(k));
        // Compares the order as well as the members, and it is read after reopening, so the list
        // was written to the file.
        EXPECT_EQ(now, listed);
        Show(over);
        EXPECT_EQ(editor->current.name, r.over);
    }
}

// Killed after two committed variables: the original, never written, is as it was and opens;
// the working copy holds both variables whole.
TEST_F(VarEditorTest, AKillAfterTwoCommitsLeavesTheOriginalAndASoundWorkingCopy) {
    Open("STATES");
    const std::string original = path;
    // From here on path names the working copy, while the original is reached only by its own
    // name. The editor and f are let go before the copy is made.
    path = (dir / "work.tb4").string();
    editor.reset();
    f = DataSetFile{};
    std::filesystem::copy_file(original, path);
    std::ifstream in(original, std::ios::binary);
    const std::vector<char> before{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    const int count = 18;
    // The function must report success before the kill: a commit that fails returns false and
    // fails the test, so the kill cannot hide it.
    ASSERT_TRUE(RunThenKilled([&] {
        Reopen();
        for (const char* name : {"FIRST", "SECOND"}) {
            editor->current.name = name;
            // Each commit leaves a new blank variable in the form, so the second name is entered
            // without another step.
            editor->OnDecimalsChange("2");
            if (editor->OnContinue() != 1) return false;
        }
        return true;
    }));
    std::ifstream again(original, std::ios::binary);
    const std::vector<char> after{std::istreambuf_iterator<char>(again),
                                  std::istreambuf_iterator<char>()};
    EXPECT_EQ(after, before);
    // The original must still have 18 variables and the working copy 20. Each is opened and
    // checked in the same way.
    for (const auto& [file, vars] :
         std::vector<std::pair<std::string, int>>{{original, count}, {path, count + 2}}) {
        SCOPED_TRACE(file);
        path = file;
        Reopen();
        EXPECT_EQ(f.header.NumVars(), vars);
        EXPECT_THAT(Violations(), ::testing::IsEmpty());
    }
    // The working copy comes last in the loop and is still open, so these checks read the second
    // variable from it.
    EXPECT_EQ(Var("SECOND"), count + 2);
    EXPECT_EQ(Record(count + 2).width, 2);
}

}  // namespace
}  // namespace tb::test
