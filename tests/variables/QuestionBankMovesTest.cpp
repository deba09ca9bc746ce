// The bank moves of the define-variables form on real files: a sample's variable added to a
// bank and taken into other data sets, names that clash, several questions and a pending
// insertion, survey items that an ordinary file cannot keep, graphics and the one case's value
// of survey questions, names that would leave their folders, and a bank that outgrows its
// first capacity. Labels and descriptions are checked against the samples' dictionaries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "../shell/DataSetMaker.h"
#include "VarFixture.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "fileops/copy/MoveSheet.h"
#include "fileops/newfile/wizard/SurveyMaster.h"
#include "platform/CNumber.h"
#include "platform/FailureCause.h"
#include "platform/Progress.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "shell/SaveReport.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/SurveyMaster.h"
#include "support/TestSupport.h"
#include "survey/QuestionBank.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"
#include "variables/VarSurveyTexts.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// A file's bytes as text; "" when it cannot be read.
std::string TextOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data set opened in place, as the working copy is, with the form's editor over it.
struct Opened {
    DataSetFile f;
    std::unique_ptr<VarEditor> editor;

    void Open(const fs::path& path) { OpenForEditing(path.string(), f, editor); }
    int Var(const std::string& name) { return FindVarInNameCache(f, name, false); }
    std::string Name(int n) {
        std::string s;
        GetVarName(f, n, s);
        return std::string(TrimRight(s));
    }
    std::string Description(int n) {
        std::string s;
        GetVarDescriptionN(f, n, s, kDescriptionReadMax);
        return std::string(TrimRight(s));
    }
    VarInfo Info(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, n), 0);
        return info;
    }
    // "value=label" pairs of the short labels, as the dictionaries write them.
    std::vector<std::string> Labels(int n) {
        VarInfo info = Info(n);
        std::vector<std::string> texts;
        std::vector<float> values;
        GetCategoryLabelListV4(f, info, texts, values);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i)
            if (!TrimRight(texts[i]).empty())
                out.push_back(std::to_string(static_cast<int>(values[i])) + "=" +
                              std::string(TrimRight(texts[i])));
        return out;
    }
    float CaseOne(int n) {
        VarInfo info = Info(n);
        std::vector<float> order;
        EXPECT_TRUE(ReadCaseOrder(f, 1, 1, order));
        double v = 0;
        GetCaseValue(f, info, SlotFromEntry(order.at(0), f.header.CaseCapacity()), v);
        return static_cast<float>(v);
    }
};

fs::path Sample(const std::string& name) {
    return fs::path(TABULOR_BINARY_DIR) / "resources/samples" / (name + ".tb4");
}

class QuestionBankMovesTest : public ::testing::Test {
protected:
    RecordingReporter rep;
    ScopedReporter scope{rep};
    ScratchDir dir;
    fs::path bankFolder = dir / "QBank";
    QuestionBank bank{bankFolder};
    BankMoveAsks asks;
    std::vector<std::optional<std::string>> names;  // answers to the taken-name question
    std::vector<std::pair<int, std::string>> asked;

    void SetUp() override {
        ASSERT_EQ(bank.Create("test", "Questions for the tests"), 1) << rep.Last();
        asks.askName = [this](int holder, const std::string& name) -> std::optional<std::string> {
            asked.emplace_back(holder, name);
            if (names.empty()) return std::nullopt;
            auto a = names.front();
            names.erase(names.begin());
            return a;
        };
    }
    fs::path CopyOf(const std::string& sample, const std::string& as) {
        const fs::path to = dir / (as + ".tb4");
        fs::copy_file(Sample(sample), to);
        return to;
    }
    // Adds variable `name` of `o` to the bank through the form.
    void Add(Opened& o, const std::string& name) {
        const int n = o.Var(name);
        ASSERT_GT(n, 0) << name;
        ASSERT_EQ(o.editor->MoveTo(n), 1);
        ASSERT_EQ(AddQuestionToBank(*o.editor, bank, asks), 1) << rep.Last();
    }
    // The bank as a data set, reopened from its file.
    void BankAsFile(Opened& b) { b.Open(bank.File().sourcePath); }
};

// As the sample's dictionary (states.dict.csv) gives them.
const std::vector<std::string> kRegionLabels = {"1=Northeast", "2=South", "3=N Central", "4=West"};
const std::vector<std::string> kDivisionLabels = {
    "1=New Eng",    "2=Mid Atlan",   "3=S Atlantic", "4=E S Centrl", "5=W S Centrl",
    "6=E N Centrl", "7=W N Centrl", "8=Mountain",   "9=Pacific"};

TEST_F(QuestionBankMovesTest, RegionAddedToABankIsTakenIntoAnotherFileWithItsLabels) {
    Opened states;
    states.Open(CopyOf("STATES", "STATES"));
    Add(states, "REGION");
    EXPECT_EQ(bank.NumQuestions(), 1);
    // REGION is not the last variable: the form moves on to the next one.
    EXPECT_EQ(states.editor->CurrentNumber(), states.Var("REGION") + 1);

    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int before = titanic.f.header.NumVars();
    ASSERT_TRUE(titanic.editor->AtNewVariable());
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, {1}, asks), 1) << rep.Last();
    ASSERT_EQ(titanic.f.header.NumVars(), before + 1);
    const int t = before + 1;
    EXPECT_EQ(titanic.Name(t), "REGION");
    EXPECT_EQ(titanic.Description(t), "Census region");
    EXPECT_EQ(titanic.Labels(t), kRegionLabels);
    const VarInfo from = states.Info(states.Var("REGION")), to = titanic.Info(t);
    EXPECT_EQ(to.kind, from.kind);
    EXPECT_EQ(to.width, from.width);
    // The form is on a blank new variable after it.
    EXPECT_EQ(titanic.editor->CurrentNumber(), t + 1);
    EXPECT_TRUE(titanic.editor->current.name.empty());
    EXPECT_THAT(CheckInvariants(titanic.f), ::testing::IsEmpty());
    EXPECT_THAT(asked, ::testing::IsEmpty());

    // After reopening both files the question still reads the same.
    titanic.Open(dir / "TITANIC.tb4");
    EXPECT_EQ(titanic.Labels(t), kRegionLabels);
    Opened b;
    BankAsFile(b);
    EXPECT_EQ(b.Name(1), "REGION");
    EXPECT_EQ(b.Description(1), "Census region");
    EXPECT_THAT(CheckInvariants(b.f), ::testing::IsEmpty());
}

TEST_F(QuestionBankMovesTest, ATakenNameAsksToDropOrRenameAndTheSameNameAsksAgain) {
    Opened states;
    states.Open(CopyOf("STATES", "STATES"));
    Add(states, "REGION");
    const int count = states.f.header.NumVars();
    const int region = states.Var("REGION");
    ASSERT_EQ(states.editor->MoveTo(states.editor->NewNumber()), 1);

    // Dropped: nothing written.
    EXPECT_EQ(TakeQuestionsFromBank(*states.editor, bank, {1}, asks), 0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::string>>{{region, "REGION"}}));
    EXPECT_EQ(states.f.header.NumVars(), count);

    // The same name (in any case) is said and asked again; then a free one is taken.
    asked.clear();
    rep.Clear();
    names = {std::string("region"), std::string("REGION2")};
    EXPECT_EQ(TakeQuestionsFromBank(*states.editor, bank, {1}, asks), 1);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_THAT(rep.Texts(), ::testing::Contains(kNameMustChangeMessage));
    ASSERT_EQ(states.f.header.NumVars(), count + 1);
    EXPECT_EQ(states.Name(count + 1), "REGION2");
    EXPECT_EQ(states.Labels(count + 1), kRegionLabels);
    EXPECT_THAT(CheckInvariants(states.f), ::testing::IsEmpty());
}

TEST_F(QuestionBankMovesTest, ThreeQuestionsAppendInOrderAndAnInsertionTakesOnlyTheFirst) {
    Opened states;
    states.Open(CopyOf("STATES", "STATES"));
    for (const char* v : {"REGION", "DIVISION", "POP75"}) Add(states, v);
    ASSERT_EQ(bank.NumQuestions(), 3);

    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int before = titanic.f.header.NumVars();
    // Chosen as 3, 1, 2: written in that order.
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, {3, 1, 2}, asks), 3) << rep.Last();
    ASSERT_EQ(titanic.f.header.NumVars(), before + 3);
    EXPECT_EQ(titanic.Name(before + 1), "POP75");
    EXPECT_EQ(titanic.Name(before + 2), "REGION");
    EXPECT_EQ(titanic.Name(before + 3), "DIVISION");
    EXPECT_EQ(titanic.editor->CurrentNumber(), before + 4);

    // An insertion pending at 2: only the first chosen question, at 2, after the message.
    Opened other;
    other.Open(CopyOf("TITANIC", "OTHER"));
    const std::string second = other.Name(2);
    ASSERT_EQ(other.editor->MoveTo(2), 1);
    ASSERT_EQ(other.editor->OnInsert(), 1);
    rep.Clear();
    EXPECT_EQ(TakeQuestionsFromBank(*other.editor, bank, {2, 3, 1}, asks), 1);
    EXPECT_THAT(rep.Texts(), ::testing::Contains(kInsertOnlyOneMessage));
    ASSERT_EQ(other.f.header.NumVars(), before + 1);
    EXPECT_EQ(other.Name(2), "DIVISION");
    EXPECT_EQ(other.Labels(2), kDivisionLabels);
    EXPECT_EQ(other.Name(3), second);
    EXPECT_FALSE(other.editor->InsertPending());
    EXPECT_EQ(other.editor->CurrentNumber(), 2);
    EXPECT_EQ(other.editor->current.name, "DIVISION");
    EXPECT_THAT(CheckInvariants(other.f), ::testing::IsEmpty());
}

TEST_F(QuestionBankMovesTest, NamedNewVariableOnTheFormIsWrittenBeforeTheQuestions) {
    Opened states;
    states.Open(CopyOf("STATES", "STATES"));
    Add(states, "REGION");
    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int before = titanic.f.header.NumVars();
    titanic.editor->OnNameChange("TYPED");
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, {1}, asks), 1) << rep.Last();
    ASSERT_EQ(titanic.f.header.NumVars(), before + 2);
    EXPECT_EQ(titanic.Name(before + 1), "TYPED");
    EXPECT_EQ(titanic.Name(before + 2), "REGION");
}

TEST_F(QuestionBankMovesTest, BankButtonsWithoutABankOrQuestionsSayWhyAndWriteNothing) {
    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const auto bytes = ReadBytes(dir / "TITANIC.tb4");
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, {1}, asks), 0);
    EXPECT_EQ(rep.Last(), kBankHasNoQuestionsMessage);
    // The blank new variable has no name.
    EXPECT_EQ(AddQuestionToBank(*titanic.editor, bank, asks), 0);
    EXPECT_EQ(rep.Last(), kOnlyNamedToBankMessage);
    QuestionBank closed(bankFolder);
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, closed, {1}, asks), 0);
    EXPECT_EQ(rep.Last(), kNoBankOpenMessage);
    ASSERT_EQ(titanic.editor->MoveTo(1), 1);
    EXPECT_EQ(AddQuestionToBank(*titanic.editor, closed, asks), 0);
    EXPECT_EQ(rep.Last(), kNoBankOpenMessage);
    EXPECT_EQ(ReadBytes(dir / "TITANIC.tb4"), bytes);
    EXPECT_EQ(bank.NumQuestions(), 0);
}

TEST_F(QuestionBankMovesTest, AddingTheLastVariableSaysSoAndLeavesABlankNewVariable) {
    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int last = titanic.f.header.NumVars();
    ASSERT_EQ(titanic.editor->MoveTo(last), 1);
    rep.Clear();
    ASSERT_EQ(AddQuestionToBank(*titanic.editor, bank, asks), 1);
    EXPECT_EQ(rep.Last(), kSavedToBankMessage);
    // A success: told as information, not as a warning.
    ASSERT_EQ(rep.Entries().size(), 1u);
    EXPECT_EQ(rep.Entries().back().icon, MsgIcon::Information);
    EXPECT_EQ(titanic.editor->CurrentNumber(), last + 1);
    EXPECT_TRUE(titanic.editor->AtNewVariable());
    // An edit not yet written is written into the data set before it goes to the bank.
    ASSERT_EQ(titanic.editor->MoveTo(1), 1);
    titanic.editor->current.description = "Edited before adding";
    ASSERT_EQ(AddQuestionToBank(*titanic.editor, bank, asks), 1) << rep.Last();
    EXPECT_EQ(titanic.Description(1), "Edited before adding");
    Opened b;
    BankAsFile(b);
    EXPECT_EQ(b.Description(2), "Edited before adding");
    EXPECT_EQ(titanic.editor->CurrentNumber(), 2);
}

TEST_F(QuestionBankMovesTest, ABankGrowsPastItsFirstCapacityThroughTheForm) {
    DataSetShape shape;
    shape.cases = 3;
    shape.varCapacity = 60;
    shape.vars.clear();
    for (int i = 1; i <= 40; ++i) shape.vars.push_back({"Q" + std::to_string(i)});
    MakeDataSet(dir / "MANY.tb4", shape);
    Opened many;
    many.Open(dir / "MANY.tb4");
    const int first = bank.File().header.VarCapacity();
    ASSERT_LT(first, 40);
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(many.editor->MoveTo(i), 1);
        ASSERT_EQ(AddQuestionToBank(*many.editor, bank, asks), 1) << rep.Last();
    }
    bank.Close();
    ASSERT_EQ(bank.Open("TEST"), 1);
    EXPECT_EQ(bank.NumQuestions(), 40);
    Opened b;
    BankAsFile(b);
    EXPECT_EQ(b.Name(first), "Q" + std::to_string(first));
    EXPECT_EQ(b.Name(40), "Q40");
    EXPECT_THAT(CheckInvariants(b.f), ::testing::IsEmpty());
    // And all 40 come back out, in order, into a data set with room for them.
    shape.vars = {{"A"}, {"B"}};
    MakeDataSet(dir / "ROOMY.tb4", shape);
    Opened roomy;
    roomy.Open(dir / "ROOMY.tb4");
    std::vector<int> all;
    for (int q = 1; q <= 40; ++q) all.push_back(q);
    EXPECT_EQ(TakeQuestionsFromBank(*roomy.editor, bank, all, asks), 40) << rep.Last();
    ASSERT_EQ(roomy.f.header.NumVars(), 42);
    EXPECT_EQ(roomy.Name(3), "Q1");
    EXPECT_EQ(roomy.Name(42), "Q40");
    EXPECT_THAT(CheckInvariants(roomy.f), ::testing::IsEmpty());

    // The form offers variables only up to its data set's capacity less one: the questions
    // that fit are written, then the reason is said.
    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int most = titanic.editor->MostNumber();
    const int before = titanic.f.header.NumVars();
    rep.Clear();
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, all, asks), most - before);
    EXPECT_EQ(rep.Last(), kNoRoomForQuestionsMessage);
    EXPECT_EQ(titanic.f.header.NumVars(), most);
    EXPECT_EQ(titanic.Name(most), "Q" + std::to_string(most - before));
    EXPECT_THAT(CheckInvariants(titanic.f), ::testing::IsEmpty());
}

// The analyzer's texts go into the bank with TITANIC's SURVIVED and SEX and come out into
// STATES, SEX joining its list. The texts are those the sample is built with
// (tools/CMakeLists.txt).
TEST_F(QuestionBankMovesTest, AnalyzerTextsTravelIntoTheBankAndOutAgain) {
    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    VarRecord sexRecord, survivedRecord;
    {
        VarInfo info;
        ASSERT_EQ(GetVarRecord(titanic.f, info, sexRecord, titanic.Var("SEX")), 0);
        ASSERT_EQ(GetVarRecord(titanic.f, info, survivedRecord, titanic.Var("SURVIVED")), 0);
    }
    ASSERT_NE(sexRecord.hasShortPhrases, 0);
    ASSERT_NE(survivedRecord.hasPhrases, 0);
    Add(titanic, "SURVIVED");
    Add(titanic, "SEX");

    // Each side as its file holds it: the texts, the descriptor's forms, SEX listed.
    auto check = [&](Opened& o, int outcome, int sex, int listedAt) {
        std::vector<std::string> texts;
        EXPECT_EQ(GetVarPhrases(o.f, outcome, texts), 2);
        EXPECT_THAT(texts, ::testing::ElementsAre("lost their lives", "survived"));
        EXPECT_EQ(GetVarShortPhrases(o.f, sex, texts), 2);
        EXPECT_THAT(texts, ::testing::ElementsAre("men", "women"));
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(o.f, info, rec, outcome), 0);
        EXPECT_EQ(rec.hasPhrases, survivedRecord.hasPhrases);
        EXPECT_EQ(rec.bytes52, survivedRecord.bytes52);  // row step and verb form
        ASSERT_EQ(GetVarRecord(o.f, info, rec, sex), 0);
        EXPECT_EQ(rec.hasShortPhrases, sexRecord.hasShortPhrases);
        EXPECT_EQ(o.f.header.VzCount(), listedAt + 1);
        EXPECT_EQ(o.f.header.VzVar(listedAt), sex);
        EXPECT_THAT(CheckInvariants(o.f), ::testing::IsEmpty());
    };
    {
        Opened b;
        BankAsFile(b);
        SCOPED_TRACE("bank");
        check(b, 1, 2, 1);
    }
    Opened states;
    states.Open(CopyOf("STATES", "STATES"));
    const int before = states.f.header.NumVars();
    EXPECT_EQ(TakeQuestionsFromBank(*states.editor, bank, {1, 2}, asks), 2) << rep.Last();
    SCOPED_TRACE("states");
    check(states, before + 1, before + 2, 1);
}

// --- Survey questions ----------------------------------------------------------------------

class SurveyBankMovesTest : public QuestionBankMovesTest {
protected:
    void SetUp() override {
        QuestionBankMovesTest::SetUp();
        fs::create_directories(dir / "poll");
        files = MakeSurveyMaster(dir / "poll");
        poll.Open(files.tb4);
        asks.surveyFolder = dir / "poll";
        asks.askGraphic = [this](const std::string& taken) -> std::optional<GraphicChoice> {
            graphicsAsked.push_back(taken);
            if (graphicAnswers.empty()) return std::nullopt;
            auto a = graphicAnswers.front();
            graphicAnswers.erase(graphicAnswers.begin());
            return a;
        };
    }
    // Question 2's picture map.bmp ("first") goes into the bank; then question 3 brings
    // another map.bmp ("second") and, with `deeper`, question 4 a picture two folders down.
    void BankHoldsAPictureAndOthersWait(bool deeper) {
        const fs::path pollDir = dir / "poll";
        std::ofstream(pollDir / "map.bmp") << "first";
        ASSERT_EQ(poll.editor->MoveTo(2), 1);
        poll.editor->item.graphic = "map.bmp";
        ASSERT_EQ(poll.editor->OnContinue(), 1) << rep.Last();
        ASSERT_EQ(poll.editor->MoveTo(2), 1);
        ASSERT_EQ(AddQuestionToBank(*poll.editor, bank, asks), 1) << rep.Last();
        { std::ofstream(pollDir / "map.bmp", std::ios::trunc) << "second"; }
        std::vector<std::pair<int, const char*>> graphics = {{3, "map.bmp"}};
        if (deeper) {
            fs::create_directories(pollDir / "n1" / "n2");
            std::ofstream(pollDir / "n1" / "n2" / "p.bmp") << "new";
            graphics.push_back({4, "n1/n2/p.bmp"});
        }
        for (const auto& [v, graphic] : graphics) {
            ASSERT_EQ(poll.editor->MoveTo(v), 1);
            poll.editor->item.graphic = graphic;
            ASSERT_EQ(poll.editor->OnContinue(), 1) << rep.Last();
        }
    }
    // Opens a second survey, OTHER in the folder "other", and points the moves at its folder.
    void OpenOtherSurvey(Opened& other) {
        fs::create_directories(dir / "other");
        other.Open(MakeSurveyMaster(dir / "other", "OTHER").tb4);
        asks.surveyFolder = dir / "other";
    }
    // A new item on the survey form: 20 labelled categories, multiple response.
    void DefineMultiple(const std::string& name) {
        VarEditor& e = *poll.editor;
        ASSERT_EQ(e.MoveTo(e.NewNumber()), 1);
        e.OnNameChange(name);
        e.OnBoundChange(0, "1");
        e.OnBoundChange(1, "20");
        e.current.labelRows = 20;
        for (int i = 0; i < 20; ++i) {
            e.current.values[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
            e.current.shortLabels[static_cast<std::size_t>(i)] = "Brand " + std::to_string(i + 1);
            e.current.longLabels[static_cast<std::size_t>(i) + 1] = "Brand " + std::to_string(i + 1);
        }
        e.labelsChanged = true;
        e.item.multiple = true;
        ASSERT_EQ(e.OnContinue(), 1) << rep.Last();
    }
    void DefineDescriptionOnly(const std::string& name) {
        VarEditor& e = *poll.editor;
        ASSERT_EQ(e.MoveTo(e.NewNumber()), 1);
        e.OnNameChange(name);
        e.current.description = "Please read this first.";
        e.item.descriptionOnly = true;
        ASSERT_EQ(e.OnContinue(), 1) << rep.Last();
    }

    // Every way of opening the bank, each of which finishes an add stopped half-way.
    struct Opener {
        const char* name;
        std::function<void()> open;
    };
    std::vector<Opener> BankOpeners() {
        const fs::path bankFile = bank.File().sourcePath;
        return {
            {"the bank opened",
             [this] {
                 QuestionBank other(bankFolder);
                 EXPECT_EQ(other.Open("test"), 1) << rep.Last();
             }},
            {"its description shown in the bank dialog",
             [bankFile] { EXPECT_EQ(ReadBankDescription(bankFile), "Questions for the tests"); }},
            {"its description shown in the new-file wizard",
             [bankFile] { EXPECT_EQ(BankDescriptionText(bankFile), "Questions for the tests"); }},
        };
    }

    SurveyMasterFiles files;
    Opened poll;
    std::vector<std::string> graphicsAsked;
    std::vector<GraphicChoice> graphicAnswers;
};

TEST_F(SurveyBankMovesTest, MultipleResponseBecomesEightBitCodesAndDescriptionOnlyIsRefused) {
    DefineMultiple("BRANDS");
    const int brands = poll.Var("BRANDS");
    ASSERT_EQ(poll.Info(brands).kind, static_cast<int>(StorageKind::MultiResponse));
    DefineDescriptionOnly("INTRO");
    Add(poll, "BRANDS");
    Add(poll, "INTRO");
    Add(poll, "REGION");

    Opened titanic;
    titanic.Open(CopyOf("TITANIC", "TITANIC"));
    const int before = titanic.f.header.NumVars();
    rep.Clear();
    // INTRO is refused and skipped; the others are taken in order.
    EXPECT_EQ(TakeQuestionsFromBank(*titanic.editor, bank, {2, 1, 3}, asks), 2);
    EXPECT_THAT(rep.Texts(), ::testing::Contains(kSurveyOnlyQuestionMessage));
    ASSERT_EQ(titanic.f.header.NumVars(), before + 2);
    EXPECT_EQ(titanic.Name(before + 1), "BRANDS");
    const VarInfo info = titanic.Info(before + 1);
    EXPECT_EQ(info.kind, static_cast<int>(StorageKind::Code8));
    EXPECT_EQ(info.minimum, 1);
    EXPECT_EQ(info.maximum, 20);
    EXPECT_EQ(titanic.Labels(before + 1).size(), 20u);
    EXPECT_EQ(titanic.Labels(before + 1).back(), "20=Brand 20");
    EXPECT_EQ(titanic.Name(before + 2), "REGION");
    EXPECT_THAT(CheckInvariants(titanic.f), ::testing::IsEmpty());

    // A survey file keeps both kinds.
    Opened other;
    OpenOtherSurvey(other);
    const int n = other.f.header.NumVars();
    EXPECT_EQ(TakeQuestionsFromBank(*other.editor, bank, {1, 2}, asks), 2) << rep.Last();
    EXPECT_EQ(other.Info(n + 1).kind, static_cast<int>(StorageKind::MultiResponse));
    EXPECT_TRUE(IsEmptyVariable(other.Info(n + 2)));
}

TEST_F(SurveyBankMovesTest, AGraphicIsCopiedBothWaysAndTheCaseOneValueTravels) {
    std::ofstream(dir / "poll" / "map.bmp") << "map bytes";
    // Question 2 of the master gets the graphic.
    ASSERT_EQ(poll.editor->MoveTo(2), 1);
    poll.editor->item.graphic = "map.bmp";
    ASSERT_EQ(poll.editor->OnContinue(), 1) << rep.Last();
    const float answer = poll.CaseOne(2);
    ASSERT_FALSE(IsMissing(answer));
    // A picture of that name already in the bank: asked, and given a new name.
    std::ofstream(bankFolder / "map.bmp") << "other picture";
    graphicAnswers = {GraphicChoice{false, "map2.bmp"}};
    ASSERT_EQ(poll.editor->MoveTo(2), 1);
    ASSERT_EQ(AddQuestionToBank(*poll.editor, bank, asks), 1) << rep.Last();
    EXPECT_EQ(graphicsAsked, std::vector<std::string>{"map.bmp"});
    EXPECT_EQ(ReadBytes(bankFolder / "map2.bmp"), ReadBytes(dir / "poll" / "map.bmp"));
    Opened b;
    BankAsFile(b);
    EXPECT_EQ(b.CaseOne(1), answer);

    // Into another survey whose folder holds no such picture: copied under the bank's name,
    // and case 1 gets the bank's value.
    Opened other;
    OpenOtherSurvey(other);
    graphicsAsked.clear();
    const int n = other.f.header.NumVars();
    names = {std::string("MAPQ")};
    EXPECT_EQ(TakeQuestionsFromBank(*other.editor, bank, {1}, asks), 1) << rep.Last();
    EXPECT_EQ(other.Name(n + 1), "MAPQ");
    EXPECT_EQ(ReadBytes(dir / "other" / "map2.bmp"), ReadBytes(dir / "poll" / "map.bmp"));
    ASSERT_EQ(other.editor->MoveTo(n + 1), 1);
    EXPECT_EQ(other.editor->item.graphic, "map2.bmp");
    EXPECT_EQ(other.CaseOne(n + 1), answer);

    // Inserted at 1, it gets the value too once it is written.
    ASSERT_EQ(other.editor->MoveTo(1), 1);
    ASSERT_EQ(other.editor->OnInsert(), 1);
    names = {std::string("MAPQ2")};
    graphicAnswers = {GraphicChoice{true, ""}};  // replace the copy made above
    EXPECT_EQ(TakeQuestionsFromBank(*other.editor, bank, {1}, asks), 1) << rep.Last();
    EXPECT_EQ(other.Name(1), "MAPQ2");
    EXPECT_EQ(other.CaseOne(1), answer);
    EXPECT_THAT(CheckInvariants(other.f), ::testing::IsEmpty());
}

TEST_F(SurveyBankMovesTest, GraphicNamesThatLeaveTheirFolderAreRefusedAndNothingIsWrittenOutside) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.bmp") << "secret";
    // A survey description naming a graphic outside the survey folder.
    ASSERT_EQ(poll.editor->MoveTo(3), 1);
    poll.editor->item.graphic = "../outside/secret.bmp";
    ASSERT_EQ(poll.editor->OnContinue(), 1) << rep.Last();
    rep.Clear();
    ASSERT_EQ(poll.editor->MoveTo(3), 1);
    ASSERT_EQ(AddQuestionToBank(*poll.editor, bank, asks), 1) << rep.Last();
    EXPECT_THAT(rep.Texts(), ::testing::Contains(CFormat(kGraphicRefusedMessage, "POP75",
                                                         "../outside/secret.bmp")));
    // Kept without the graphic; nothing copied.
    Opened b;
    BankAsFile(b);
    EXPECT_EQ(SplitGraphicReference(b.Description(1)).graphic, "");
    EXPECT_THAT(FilesIn(bankFolder), ::testing::ElementsAre("test.qb"));

    // A bank question whose graphic name climbs out, and a rename that would: refused.
    std::ofstream(bankFolder / "ok.bmp") << "ok";
    ASSERT_EQ(poll.editor->MoveTo(4), 1);
    poll.editor->item.graphic = "ok.bmp";
    std::ofstream(dir / "poll" / "ok.bmp") << "ok";
    ASSERT_EQ(poll.editor->OnContinue(), 1);
    graphicAnswers = {GraphicChoice{false, "../../escaped.bmp"}, GraphicChoice{false, "sub/../../escaped.bmp"}};
    ASSERT_EQ(poll.editor->MoveTo(4), 1);
    ASSERT_EQ(AddQuestionToBank(*poll.editor, bank, asks), 1) << rep.Last();
    EXPECT_FALSE(fs::exists(dir / "escaped.bmp"));
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escaped.bmp"));
    EXPECT_THAT(FilesIn(outside), ::testing::ElementsAre("secret.bmp"));
    EXPECT_EQ(ReadBytes(bankFolder / "ok.bmp"), std::vector<std::uint8_t>({'o', 'k'}));
}

// One rule for a picture's name on every road a question travels - Copy Variables, Add to
// Bank, and taking from the bank on the form and in the new-file wizard: any depth of
// subfolders inside the folder it comes from and the one it goes to, and nothing that leaves
// either, by "..", an absolute name or a linked subfolder. A picture that stays behind is said
// with its question's name and its own, and the closing message does not say all went well.
TEST_F(SurveyBankMovesTest, APictureThreePartsDeepTravelsEveryRoadAndEscapingNamesAreRefused) {
    const fs::path pollDir = dir / "poll", outside = dir / "outside";
    fs::create_directories(pollDir / "a" / "b");
    fs::create_directories(outside);
    std::ofstream(pollDir / "a" / "b" / "c.bmp") << "deep picture";
    std::ofstream(dir / "x.bmp") << "beside the survey";
    std::ofstream(outside / "y.bmp") << "behind a link";
    fs::create_directory_symlink(outside, pollDir / "lnk");
    struct Row {
        std::string graphic;
        bool travels;
    };
    const std::vector<Row> rows = {
        {"a/b/c.bmp", true},
        {"../x.bmp", false},
        {(dir / "x.bmp").string(), false},
        {"lnk/y.bmp", false},
    };
    // Questions 2 ... 5 of the master get the pictures.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int v = 2 + static_cast<int>(i);
        ASSERT_EQ(poll.editor->MoveTo(v), 1);
        poll.editor->item.graphic = rows[i].graphic;
        ASSERT_EQ(poll.editor->OnContinue(), 1) << rep.Last();
        names.push_back(poll.Name(v));
    }
    auto refusal = [&](std::size_t i) {
        return CFormat(kGraphicRefusedMessage, names[i].c_str(), rows[i].graphic.c_str());
    };
    auto graphicOf = [](DataSetFile& f, int v) {
        std::string d;
        GetVarDescriptionN(f, v, d, kDescriptionReadMax);
        return SplitGraphicReference(d).graphic;
    };

    // Copy Variables into a second survey.
    fs::create_directories(dir / "copy");
    const SurveyMasterFiles copied = MakeSurveyMaster(dir / "copy", "COPY");
    {
        SCOPED_TRACE("copy variables");
        Opened dest;
        dest.Open(copied.tb4);
        const int n = dest.f.header.NumVars();
        // The copy renames its questions: the destination has the master's names.
        MoveSheet sheet;
        sheet.destination = &dest.f;
        sheet.destinationEmpty = false;
        sheet.graphicFolder = dir / "copy";
        sheet.resolveDuplicate = [&](int, std::string& name) {
            name = "C" + std::string(TrimRight(name)).substr(0, 7);
            return DuplicateChoice::Rename;
        };
        ASSERT_TRUE(sheet.source.file.Open(files.tb4, BinFile::Mode::Read));
        ASSERT_EQ(sheet.source.ReadHeader(), 0);
        ASSERT_EQ(sheet.source.LoadNameCache(), 0);
        sheet.source.sourcePath = files.tb4;
        sheet.source.open = 1;
        for (int v = 2; v <= 5; ++v) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(sheet.source, info, v), 0);
            sheet.chosen.push_back(info);
        }
        sheet.mode = CopyMode::Standard;
        sheet.caseMap = BuildCaseMap(CopyMode::Standard, 1, 1, {1.0f}, {});
        rep.Clear();
        ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1);
        std::vector<std::string> said;
        for (std::size_t i = 1; i < rows.size(); ++i)
            said.push_back(CFormat(kGraphicRefusedMessage, ("C" + names[i].substr(0, 7)).c_str(),
                                   rows[i].graphic.c_str()));
        said.push_back(CFormat(movemsg::kCopiedWithoutGraphics, 3));
        EXPECT_EQ(rep.Texts(), said);
        ASSERT_EQ(dest.f.header.NumVars(), n + 4);
        EXPECT_EQ(graphicOf(dest.f, n + 1), "a/b/c.bmp");
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(graphicOf(dest.f, n + k), "") << k;
        EXPECT_EQ(ReadBytes(dir / "copy" / "a" / "b" / "c.bmp"), ReadBytes(pollDir / "a/b/c.bmp"));
    }

    // Add to Bank: the deep picture goes into the bank folder; the others are said, and the
    // closing message says the question came without its graphic.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].graphic);
        rep.Clear();
        ASSERT_EQ(poll.editor->MoveTo(2 + static_cast<int>(i)), 1);
        ASSERT_EQ(AddQuestionToBank(*poll.editor, bank, asks), 1) << rep.Last();
        if (rows[i].travels)
            EXPECT_EQ(rep.Texts(), std::vector<std::string>{kSavedToBankMessage});
        else
            EXPECT_EQ(rep.Texts(),
                      (std::vector<std::string>{refusal(i), kSavedToBankWithoutGraphicMessage}));
    }
    {
        Opened b;
        BankAsFile(b);
        ASSERT_EQ(b.f.header.NumVars(), 4);
        EXPECT_EQ(graphicOf(b.f, 1), "a/b/c.bmp");
        for (int q = 2; q <= 4; ++q) EXPECT_EQ(graphicOf(b.f, q), "") << q;
    }
    EXPECT_EQ(ReadBytes(bankFolder / "a" / "b" / "c.bmp"), ReadBytes(pollDir / "a/b/c.bmp"));
    EXPECT_THAT(FilesIn(bankFolder), ::testing::ElementsAre("a", "test.qb"));
    EXPECT_THAT(FilesIn(outside), ::testing::ElementsAre("y.bmp"));

    // A bank whose questions name the escaping pictures (as a bank made elsewhere may): they
    // are refused on the way out by the same rule.
    std::ofstream(bankFolder / "x.bmp") << "beside the bank folder";
    fs::create_directory_symlink(outside, bankFolder / "lnk");
    ASSERT_EQ(bank.BeginChange(), 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string d = JoinGraphicReference(rows[i].graphic, "Look");
        std::vector<std::uint8_t> bytes(d.begin(), d.end());
        bytes.push_back(0);
        ASSERT_EQ(PutVarEntry(bank.File(), kDescriptionArea, static_cast<int>(i) + 1, bytes, true),
                  1);
    }
    ASSERT_EQ(bank.File().WriteHeader(), 0);
    ASSERT_EQ(bank.CommitChange(), 1) << rep.Last();
    std::vector<std::string> refusals;
    for (std::size_t i = 1; i < rows.size(); ++i) refusals.push_back(refusal(i));

    // Taken on the form of another survey.
    {
        SCOPED_TRACE("form");
        Opened other;
        OpenOtherSurvey(other);
        this->names = {std::string("T1"), std::string("T2"), std::string("T3"), std::string("T4")};
        const int n = other.f.header.NumVars();
        rep.Clear();
        EXPECT_EQ(TakeQuestionsFromBank(*other.editor, bank, {1, 2, 3, 4}, asks), 4);
        std::vector<std::string> said;
        for (std::size_t i = 1; i < rows.size(); ++i)
            said.push_back(CFormat(kGraphicRefusedMessage, ("T" + std::to_string(i + 1)).c_str(),
                                   rows[i].graphic.c_str()));
        EXPECT_EQ(rep.Texts(), said);
        ASSERT_EQ(other.editor->MoveTo(n + 1), 1);
        EXPECT_EQ(other.editor->item.graphic, "a/b/c.bmp");
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(graphicOf(other.f, n + k), "") << k;
        EXPECT_EQ(ReadBytes(dir / "other" / "a" / "b" / "c.bmp"), ReadBytes(pollDir / "a/b/c.bmp"));
        EXPECT_THAT(FilesIn(dir / "other"), ::testing::Not(::testing::Contains("x.bmp")));
    }

    // Taken in the new-file wizard into a fresh master.
    {
        SCOPED_TRACE("wizard");
        fs::create_directories(dir / "third");
        // A fresh master as the wizard lays it out: one case, no variables.
        DataSetFile master;
        ASSERT_NO_FATAL_FAILURE(LayOutWizardMaster(master));
        rep.Clear();
        EXPECT_EQ(TakeBankQuestions(master, bank, {1, 2, 3, 4}, dir / "third", {}), 4);
        std::vector<std::string> said;
        for (std::size_t i = 1; i < rows.size(); ++i) said.push_back(refusal(i));
        EXPECT_EQ(rep.Texts(), said);
        ASSERT_EQ(master.header.NumVars(), 4);
        EXPECT_EQ(graphicOf(master, 1), "a/b/c.bmp");
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(graphicOf(master, k), "") << k;
        EXPECT_EQ(ReadBytes(dir / "third" / "a" / "b" / "c.bmp"), ReadBytes(pollDir / "a/b/c.bmp"));
        EXPECT_THAT(CheckInvariants(master), ::testing::IsEmpty());
        const fs::path work = master.workFileName;
        master.file.Close();
        fs::remove(work);
    }
    // Nothing was written beside the survey or behind the links.
    EXPECT_THAT(FilesIn(outside), ::testing::ElementsAre("y.bmp"));
    const std::string beside = "beside the survey";
    EXPECT_EQ(ReadBytes(dir / "x.bmp"), std::vector<std::uint8_t>(beside.begin(), beside.end()));
}

// An add that fails at any step - a full disk at any write, no new file, a rename that fails -
// leaves the bank file and every picture of the bank folder as they were: a picture of
// another question that "Replace existing graphic" would replace keeps its bytes, and a new
// picture's subfolders are not left behind. Once the fault is gone the add goes through with
// its picture.
TEST_F(SurveyBankMovesTest, APictureIsReplacedOrPlacedOnlyByTheAddThatSucceeds) {
    auto bytesOf = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));

    struct Fault {
        const char* name;
        std::function<void(int after)> inject;
    };
    const std::vector<Fault> faults = {
        {"full disk", [](int after) { BinFile::InjectWriteFailureAfter(after); }},
        {"no new file", [](int after) { InjectReplaceFailure(ReplaceStep::Create, EROFS, after); }},
        // One rename fails and the way back works; a folder failing for good waits for the sweep.
        {"failed rename",
         [](int after) { InjectReplaceFailures(ReplaceStep::Rename, EIO, {after}); }},
    };
    struct Add {
        int var;
        const char* target;  // in the bank folder
        const char* bytes;
    };
    for (const Add& add : {Add{3, "map.bmp", "second"}, Add{4, "n1/n2/p.bmp", "new"}}) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(add.target) + ", " + fault.name);
            const auto oldBank = ReadBytes(bank.File().sourcePath);
            const auto filesBefore = FilesIn(bankFolder);
            const int questions = bank.NumQuestions();
            int failures = 0;
            for (int after = 0; after < 400; ++after) {
                SCOPED_TRACE(after);
                rep.Clear();
                graphicAnswers = {GraphicChoice{true, ""}};  // replace the bank's picture
                ASSERT_EQ(poll.editor->MoveTo(add.var), 1);
                fault.inject(after);
                const int done = AddQuestionToBank(*poll.editor, bank, asks);
                ClearInjectedFailures();
                if (done == 1) break;
                ++failures;
                EXPECT_THAT(rep.Last(), ::testing::StartsWith(kBankLeftAsItWasMessage));
                EXPECT_EQ(ReadBytes(bank.File().sourcePath), oldBank);
                EXPECT_EQ(bank.NumQuestions(), questions);
                EXPECT_EQ(FilesIn(bankFolder), filesBefore);
                EXPECT_EQ(ReadBytes(bankFolder / "map.bmp"), bytesOf("first"));
                EXPECT_FALSE(fs::exists(bankFolder / "n1"));
            }
            EXPECT_GE(failures, 1);
            EXPECT_EQ(rep.Last(), kSavedToBankMessage);
            EXPECT_EQ(bank.NumQuestions(), questions + 1);
            EXPECT_EQ(ReadBytes(bankFolder / add.target), bytesOf(add.bytes));
            // The next fault starts from the bank as it was.
            WriteBytes(bank.File().sourcePath, oldBank);
            bank.Close();
            ASSERT_EQ(bank.Open("test"), 1);
            if (add.var == 3) {
                std::ofstream(bankFolder / "map.bmp", std::ios::trunc) << "first";
            } else {
                fs::remove_all(bankFolder / "n1");
            }
        }
    }
}

// An add with "Replace existing graphic" whose rename was carried out though said to have
// failed, at each rename (the records, the bank, the picture, a step back or forward), alone or
// after a real failure, with swaps and without: the message says whether the question is in,
// the bank and its picture are both new or both as they were, and the sweep keeps them so.
TEST_F(SurveyBankMovesTest, AnAddWhoseRenameIsDoneButSaidToFailSaysWhatStands) {
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));
    struct Add {
        int var;
        const char* target;    // in the bank folder
        const char* oldBytes;  // empty: no picture there before
        const char* newBytes;
        int records;  // one a folder: renames 0 .. records-1; then the bank's and the picture's
    };
    for (const Add& add :
         {Add{3, "map.bmp", "first", "second", 1}, Add{4, "n1/n2/p.bmp", "", "new", 2}}) {
        const int picturePut = add.records + 1, after = add.records + 2;
        struct Case {
            bool swaps;
            std::vector<int> failing;
            bool added;
        };
        std::vector<Case> cases;
        for (bool swaps : {true, false}) {
            for (int n = 0; n <= picturePut; ++n) cases.push_back({swaps, {Done(n)}, true});
            // The picture fails; the bank's step back (swaps) or the picture's step forward
            // is done though said to fail.
            cases.push_back({swaps, {picturePut, Done(after)}, !swaps});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(add.target) + ", " + RenameFaultsName(c.swaps, c.failing));
            const auto oldBank = ReadBytes(bank.File().sourcePath);
            const int questions = bank.NumQuestions();
            rep.Clear();
            graphicAnswers = {GraphicChoice{true, ""}};
            ASSERT_EQ(poll.editor->MoveTo(add.var), 1);
            InjectRenameFaults(c.swaps, c.failing);
            const int done = AddQuestionToBank(*poll.editor, bank, asks);
            ClearInjectedFailures();
            EXPECT_EQ(done == 1, c.added);
            for (int sweep = 0; sweep < 2; ++sweep) {
                SCOPED_TRACE(sweep ? "swept" : "at once");
                if (c.added) {
                    EXPECT_EQ(rep.Last(), kSavedToBankMessage);
                    EXPECT_NE(ReadBytes(bank.File().sourcePath), oldBank);
                    EXPECT_EQ(TextOf(bankFolder / add.target), add.newBytes);
                } else {
                    EXPECT_THAT(rep.Last(), ::testing::StartsWith(kBankLeftAsItWasMessage));
                    EXPECT_EQ(ReadBytes(bank.File().sourcePath), oldBank);
                    EXPECT_EQ(bank.NumQuestions(), questions);
                    EXPECT_EQ(fs::exists(bankFolder / add.target), *add.oldBytes != 0);
                    if (*add.oldBytes) {
                        EXPECT_EQ(TextOf(bankFolder / add.target), add.oldBytes);
                    }
                }
                for (const fs::path& folder :
                     {bankFolder, (bankFolder / add.target).parent_path()}) {
                    if (!fs::exists(folder)) continue;
                    for (const std::string& name : FilesIn(folder)) {
                        EXPECT_NE(name.rfind(".tabulor-", 0), 0u) << name;
                    }
                }
                SweepSaveLeftovers(bankFolder);
            }
            // The next case starts from the bank as it was.
            WriteBytes(bank.File().sourcePath, oldBank);
            bank.Close();
            ASSERT_EQ(bank.Open("test"), 1);
            if (*add.oldBytes)
                std::ofstream(bankFolder / add.target, std::ios::trunc) << add.oldBytes;
            else
                fs::remove_all(bankFolder / "n1");
        }
    }
}

// An add whose picture lies two folders down in the bank folder, stopped once the bank went in
// (the picture's folder failing for good), with swaps and without, the picture new there or
// replacing another question's: opening the bank, or showing its description, puts the picture
// in, so the new question never stands with another's picture or none, and nothing is left
// beside them.
TEST_F(SurveyBankMovesTest, AnAddStoppedBeforeItsPictureInASubfolderIsFinishedByOpeningTheBank) {
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));
    const fs::path bankFile = bank.File().sourcePath, sub = bankFolder / "n1" / "n2";
    const auto oldBank = ReadBytes(bankFile);
    const int questions = bank.NumQuestions();
    const std::vector<Opener> openers = BankOpeners();
    for (const bool pictureThere : {false, true}) {
        for (const bool swaps : {true, false}) {
            for (const Opener& opener : openers) {
                SCOPED_TRACE(std::string(pictureThere ? "replacing, " : "new, ") +
                             (swaps ? "swaps, " : "no swaps, ") + opener.name);
                if (pictureThere) {
                    fs::create_directories(sub);
                    std::ofstream(sub / "p.bmp") << "another question's";
                }
                rep.Clear();
                graphicAnswers = {GraphicChoice{true, ""}};  // replace the bank's picture
                ASSERT_EQ(poll.editor->MoveTo(4), 1);
                // A record in each folder (renames 0 and 1), then the bank (2); the picture and
                // every rename after it fail.
                InjectRenameFaults(swaps, {3, kForGood});
                AddQuestionToBank(*poll.editor, bank, asks);
                ClearInjectedFailures();
                EXPECT_EQ(bank.NumQuestions(), questions + 1);
                EXPECT_EQ(TextOf(sub / "p.bmp"), pictureThere ? "another question's" : "");

                rep.Clear();
                opener.open();
                EXPECT_TRUE(rep.Empty()) << rep.Last();
                EXPECT_EQ(TextOf(sub / "p.bmp"), "new");
                EXPECT_THAT(FilesIn(sub), ::testing::ElementsAre("p.bmp"));
                EXPECT_THAT(FilesIn(bankFolder),
                            ::testing::ElementsAre("map.bmp", "n1", "test.qb"));
                {
                    QuestionBank reopened(bankFolder);
                    ASSERT_EQ(reopened.Open("test"), 1);
                    EXPECT_EQ(reopened.NumQuestions(), questions + 1);
                }

                // The next row starts from the bank as it was, without the subfolders.
                bank.Close();
                WriteBytes(bankFile, oldBank);
                fs::remove_all(bankFolder / "n1");
                ASSERT_EQ(bank.Open("test"), 1);
            }
        }
    }
}

// The files under a folder, at any depth, whose names are a save's or a set's leftovers.
std::vector<std::string> LeftoversUnder(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().rfind(".tabulor-", 0) == 0)
            out.push_back(e.path().lexically_relative(folder).string());
    return out;
}

// An add whose picture replaces another question's two folders down, stopped anywhere: killed
// at each file-changing call, or the removal of any of its records or old files failing. Every
// way of opening the bank then leaves nothing of the add in the bank folder or in the
// picture's subfolders (no record, no hidden copy of either picture), and the bank and the
// picture are both old or both new.
TEST_F(SurveyBankMovesTest, AnAddStoppedAnywhereLeavesNothingInThePicturesFolderOnceTheBankOpens) {
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));
    const fs::path bankFile = bank.File().sourcePath, sub = bankFolder / "n1" / "n2";
    const auto oldBank = ReadBytes(bankFile);
    const int questions = bank.NumQuestions();
    const std::vector<Opener> openers = BankOpeners();
    const auto lay = [&] {
        bank.Close();
        WriteBytes(bankFile, oldBank);
        fs::remove_all(bankFolder / "n1");
        fs::create_directories(sub);
        std::ofstream(sub / "p.bmp") << "another question's";
        ASSERT_EQ(bank.Open("test"), 1);
        graphicAnswers = {GraphicChoice{true, ""}};  // replace the bank's picture
        ASSERT_EQ(poll.editor->MoveTo(4), 1);
    };
    // After the bank is opened: nothing left, and the question with its own picture or neither.
    int newOnes = 0, runs = 0;
    const auto wholeAfterOpen = [&](const Opener& opener) {
        ++runs;
        rep.Clear();
        opener.open();
        EXPECT_TRUE(rep.Empty()) << rep.Last();
        EXPECT_THAT(LeftoversUnder(bankFolder), ::testing::IsEmpty());
        EXPECT_THAT(FilesIn(sub), ::testing::ElementsAre("p.bmp"));
        QuestionBank reopened(bankFolder);
        ASSERT_EQ(reopened.Open("test"), 1);
        const bool added = reopened.NumQuestions() == questions + 1;
        if (added) ++newOnes;
        EXPECT_EQ(TextOf(sub / "p.bmp"), added ? "new" : "another question's");
        if (!added) {
            EXPECT_EQ(ReadBytes(bankFile), oldBank);
        }
    };
    int killed = 0;
    for (long call = 0; call < 400; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        ASSERT_NO_FATAL_FAILURE(lay());
        const int status = RunEndedAt(call, [this] { AddQuestionToBank(*poll.editor, bank, asks); });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        wholeAfterOpen(openers[static_cast<std::size_t>(call) % openers.size()]);
    }
    EXPECT_GE(killed, 20);
    for (const bool swaps : {true, false}) {
        for (int use = 0; use < 8; ++use) {
            SCOPED_TRACE(std::string(swaps ? "swaps" : "no swaps") + ", removal " +
                         std::to_string(use) + " failing");
            ASSERT_NO_FATAL_FAILURE(lay());
            if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
            InjectReplaceFailures(ReplaceStep::Remove, EIO, {use});
            AddQuestionToBank(*poll.editor, bank, asks);
            ClearInjectedFailures();
            wholeAfterOpen(openers[static_cast<std::size_t>(use) % openers.size()]);
        }
    }
    EXPECT_GE(newOnes, 10);
    EXPECT_LT(newOnes, runs);
    ASSERT_NO_FATAL_FAILURE(lay());
}

// An add whose picture replaces another question's two folders down, stopped once the bank
// went in (the picture failing for good, or killed at any call), with swaps and without; then
// the bank folder renamed, or copied. Opening the bank where it now lies, or its copy, leaves
// the question with its own picture or neither, nothing of the add beside them, and no word;
// opening the copy changes nothing of the original, whose own next open finishes it alike.
TEST_F(SurveyBankMovesTest, AnAddStoppedThenItsBankFolderRenamedOrCopiedIsWholeAfterTheNextOpen) {
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));
    const fs::path bankFile = bank.File().sourcePath;
    const fs::path renamed = dir / "Renamed", copied = dir / "Copied";
    const auto oldBank = ReadBytes(bankFile);
    const int questions = bank.NumQuestions();
    const auto snapshot = [&](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            files[e.path().lexically_relative(folder).string()] =
                e.is_regular_file() ? TextOf(e.path()) : std::string("(folder)");
        return files;
    };
    const auto lay = [&] {
        bank.Close();
        fs::remove_all(renamed);
        fs::remove_all(copied);
        WriteBytes(bankFile, oldBank);
        fs::remove_all(bankFolder / "n1");
        fs::create_directories(bankFolder / "n1" / "n2");
        std::ofstream(bankFolder / "n1" / "n2" / "p.bmp") << "another question's";
        ASSERT_EQ(bank.Open("test"), 1);
        graphicAnswers = {GraphicChoice{true, ""}};  // replace the bank's picture
        ASSERT_EQ(poll.editor->MoveTo(4), 1);
    };
    // Opens the bank in `folder`: true when the question went in, with its picture.
    const auto wholeAfterOpen = [&](const fs::path& folder) {
        rep.Clear();
        QuestionBank there(folder);
        EXPECT_EQ(there.Open("test"), 1) << rep.Last();
        EXPECT_TRUE(rep.Empty()) << rep.Last();
        EXPECT_THAT(LeftoversUnder(folder), ::testing::IsEmpty());
        const bool added = there.NumQuestions() == questions + 1;
        EXPECT_EQ(TextOf(folder / "n1" / "n2" / "p.bmp"), added ? "new" : "another question's");
        return added;
    };
    const auto after = [&](bool copy) {
        bank.Close();
        if (!copy) {
            fs::rename(bankFolder, renamed);
            const bool added = wholeAfterOpen(renamed);
            fs::rename(renamed, bankFolder);
            return added;
        }
        fs::copy(bankFolder, copied, fs::copy_options::recursive);
        const auto before = snapshot(bankFolder);
        const bool added = wholeAfterOpen(copied);
        EXPECT_EQ(snapshot(bankFolder), before);
        EXPECT_EQ(wholeAfterOpen(bankFolder), added);
        return added;
    };
    for (const bool swaps : {true, false}) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(swaps ? "swaps, " : "no swaps, ") +
                         (copy ? "copied" : "renamed"));
            ASSERT_NO_FATAL_FAILURE(lay());
            // A record in each folder (renames 0 and 1), then the bank (2); the rest fail.
            InjectRenameFaults(swaps, {3, kForGood});
            AddQuestionToBank(*poll.editor, bank, asks);
            ClearInjectedFailures();
            EXPECT_EQ(bank.NumQuestions(), questions + 1);
            EXPECT_TRUE(after(copy));

            int killed = 0, added = 0;
            for (long call = 0; call < 400; ++call) {
                SCOPED_TRACE("killed at call " + std::to_string(call));
                ASSERT_NO_FATAL_FAILURE(lay());
                const int status = RunEndedAt(call, [&] {
                    if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
                    AddQuestionToBank(*poll.editor, bank, asks);
                });
                if (status == 0) break;
                ASSERT_EQ(status, BinFile::kCrashExitCode);
                ++killed;
                if (after(copy)) ++added;
            }
            EXPECT_GE(killed, 20);
            EXPECT_GE(added, 2);
        }
    }
    ASSERT_NO_FATAL_FAILURE(lay());
}

// An add stopped once the bank went in, whose pictures' subfolder is then moved out of the bank
// folder: opening the bank keeps the record and the new files, changes no file, and says that
// the folders were moved apart; put back, the next open finishes the add.
TEST_F(SurveyBankMovesTest, AnAddWhosePicturesFolderWasRenamedIsKeptAndTold) {
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(true));
    const fs::path sub = bankFolder / "n1" / "n2", moved = dir / "moved";
    graphicAnswers = {GraphicChoice{true, ""}};
    ASSERT_EQ(poll.editor->MoveTo(4), 1);
    InjectRenameFaults(true, {3, kForGood});
    AddQuestionToBank(*poll.editor, bank, asks);
    ClearInjectedFailures();
    bank.Close();
    fs::rename(bankFolder / "n1", moved);
    std::vector<fs::path> records;
    for (const std::string& name : FilesIn(bankFolder))
        if (name.rfind(kSaveSetPrefix, 0) == 0) records.push_back(bankFolder / name);
    ASSERT_EQ(records.size(), 1u);
    const auto before = LeftoversUnder(dir.Path());
    rep.Clear();
    ASSERT_EQ(bank.Open("test"), 1);
    EXPECT_THAT(rep.Texts(), ::testing::ElementsAre(
                                 ApartSetRecordsText(bankFolder, sub, false, records)));
    EXPECT_EQ(LeftoversUnder(dir.Path()), before);
    bank.Close();
    fs::rename(moved, bankFolder / "n1");
    rep.Clear();
    ASSERT_EQ(bank.Open("test"), 1);
    EXPECT_TRUE(rep.Empty()) << rep.Last();
    EXPECT_THAT(LeftoversUnder(bankFolder), ::testing::IsEmpty());
    std::ifstream in(sub / "p.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

// "Replace existing graphic" stopped between the bank and its picture (the folder failing for
// good once the bank is in, with swaps and without): the user reads that the bank is saved and
// the picture waits, in that one message, and is told neither that the bank was left as it was
// nor that the add is done. Until the folder is
// swept the new question stands with the old picture; every way of opening the bank sweeps it
// first, so the question then has its own picture and nothing is left beside them.
TEST_F(SurveyBankMovesTest, AnAddStoppedBetweenTheBankAndItsPictureIsFinishedByOpeningTheBank) {
    const auto bytesOf = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    ASSERT_NO_FATAL_FAILURE(BankHoldsAPictureAndOthersWait(false));
    const fs::path bankFile = bank.File().sourcePath;
    const auto oldBank = ReadBytes(bankFile);
    const int questions = bank.NumQuestions();

    const std::string pending =
        "Adding the question could not be finished: \"test.qb\" is saved, but \"map.bmp\" could "
        "not be put in place yet." +
        CauseLine(EIO) +
        "\r\n\r\nThe new file waits beside the old, and Tabulor puts it in place the next time "
        "it opens or saves a file in that folder: the question bank then has the question with "
        "its graphic.";
    const std::vector<Opener> openers = BankOpeners();
    for (const bool swaps : {true, false}) {
        for (const Opener& opener : openers) {
            SCOPED_TRACE(std::string(swaps ? "swaps, " : "no swaps, ") + opener.name);
            rep.Clear();
            graphicAnswers = {GraphicChoice{true, ""}};  // replace the bank's picture
            ASSERT_EQ(poll.editor->MoveTo(3), 1);
            // The set's record and the bank go in; the picture and every rename after fail.
            InjectRenameFaults(swaps, {2, kForGood});
            const int done = AddQuestionToBank(*poll.editor, bank, asks);
            ClearInjectedFailures();
            EXPECT_EQ(done, 1);
            EXPECT_THAT(rep.Texts(), ::testing::ElementsAre(pending));
            // Half-way: the new question with the old picture, the new one waiting beside it.
            EXPECT_EQ(bank.NumQuestions(), questions + 1);
            EXPECT_EQ(ReadBytes(bankFolder / "map.bmp"), bytesOf("first"));
            EXPECT_GT(FilesIn(bankFolder).size(), 2u);

            rep.Clear();
            opener.open();
            EXPECT_TRUE(rep.Empty()) << rep.Last();
            EXPECT_EQ(ReadBytes(bankFolder / "map.bmp"), bytesOf("second"));
            EXPECT_THAT(FilesIn(bankFolder), ::testing::ElementsAre("map.bmp", "test.qb"));
            {
                QuestionBank reopened(bankFolder);
                ASSERT_EQ(reopened.Open("test"), 1);
                EXPECT_EQ(reopened.NumQuestions(), questions + 1);
            }

            // The next row starts from the bank and picture as they were.
            bank.Close();
            WriteBytes(bankFile, oldBank);
            { std::ofstream(bankFolder / "map.bmp", std::ios::trunc) << "first"; }
            ASSERT_EQ(bank.Open("test"), 1);
        }
    }
}

}  // namespace
}  // namespace tb::test
