// The define-variables steps of survey files, on a small survey master: multiple-response
// items and their limits, description-only items, graphics kept relative to the survey folder,
// a refused rich body, and skips cleared with erased answers.
#include <gtest/gtest.h>

#include <fstream>

#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "platform/Text.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarInfo.h"
#include "platform/RecordingReporter.h"
#include "support/SurveyMaster.h"
#include "support/TestSupport.h"
#include "survey/RichText.h"
#include "survey/SurveyGraphic.h"
#include "survey/SurveySettings.h"
#include "variables/VarEditor.h"
#include "variables/VarSurveyTexts.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

// Runs the variable editor on a freshly made survey master and checks what ends up in the data set
// and the settings file. SetUp makes the master and reads its settings once; Reopen loads the data
// set again and connects a new editor to those settings. A test fills editor->current and
// editor->item, calls OnContinue to commit, and reads the stored record, name or description back
// through the helpers. The last test checks, without an editor, which picture files a survey
// accepts. Messages go to the reporter, and name questions are answered from a prepared list.
class VarSurveyTest : public ::testing::Test {
protected:
    RecordingReporter reporter;
    // Members are initialised in order of declaration, so the reporter it refers to must stay
    // above it.
    ScopedReporter scope{reporter};
    ScratchDir dir;
    SurveyMasterFiles files;
    DataSetFile f;
    SurveySettings settings;
    // Declared after the data set and the settings it works on, so it is destroyed before them.
    std::unique_ptr<VarEditor> editor;
    std::vector<std::optional<std::string>> answers;  // for the new-name question

    void SetUp() override {
        files = MakeSurveyMaster(dir.Path());
        ASSERT_EQ(settings.Read(files.tb4, false), 1) << settings.LastError();
        Reopen();
    }

    void Reopen() {
        // The editor goes first because it was built on f, which the next line replaces.
        editor.reset();
        f = DataSetFile{};
        ASSERT_TRUE(f.file.Open(files.tb4, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        // The header is read before the name cache; both must be loaded before an editor is built
        // on the file.
        ASSERT_EQ(f.LoadNameCache(), 0);
        f.open = 1;
        f.workingCopy = 1;
        // A new editor has none of the hooks, so the survey and the name question are connected
        // again at each reopening.
        editor = std::make_unique<VarEditor>(f);
        editor->survey = &settings;
        editor->askName = [this](const std::string& prompt) -> std::optional<std::string> {
            EXPECT_EQ(prompt, kNameExistsPrompt);
            // An empty list acts as Cancel, so a test that prepares no answers cancels the name
            // question.
            if (answers.empty()) return std::nullopt;
            auto a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }

    // A new categorical item over [lo, hi], every category labelled.
    void NewCategorical(const std::string& name, float lo, float hi) {
        VarDefinition& d = editor->current;
        d.name = name;
        d.type = static_cast<int>(DefType::Numeric);
        d.minimum = lo;
        d.maximum = hi;
        d.decimals = 0;
        d.range = DefRange::On;
        // Both ends count, so 1 to 51 gives 51 rows.
        d.labelRows = static_cast<int>(hi - lo) + 1;
        // The second condition keeps the loop inside the label arrays when a range has more values
        // than there are rows.
        for (int i = 0; i < d.labelRows && i < kLabelRowsMax; ++i) {
            d.values[static_cast<std::size_t>(i)] = lo + static_cast<float>(i);
            d.shortLabels[static_cast<std::size_t>(i)] = "C" + std::to_string(i + 1);
        }
    }

    VarRecord Record(int n) {
        VarInfo info;
        VarRecord rec;
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(GetVarRecord(f, info, rec, n), 0);
        return rec;
    }
    std::string Name(int n) {
        std::string s;
        GetVarName(f, n, s);
        return std::string(TrimRight(s));
    }
    // Returns the description up to its first null byte, or the whole of it if there is none. An
    // item without a description record gives an empty string.
    std::string StoredDescription(int n) {
        AreaRecord rec;
        if (ReadAreaRecord(f, kDescriptionArea, n, rec) != 1) return {};
        std::string t(rec.bytes.begin(), rec.bytes.end());
        return t.substr(0, t.find('\0'));
    }
    std::vector<std::uint8_t> Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace

TEST_F(VarSurveyTest, MultipleResponseTakesFiftyOneCategoriesNotFiftyTwo) {
    ASSERT_TRUE(editor->SurveyMode());
    // The master has eight variables, so the editor starts on the new one after them.
    ASSERT_EQ(editor->CurrentNumber(), 9);
    NewCategorical("PICKS", 1, 51);
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    VarRecord rec = Record(9);
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::MultiResponse));
    EXPECT_EQ(rec.width, kMultipleWidth);
    EXPECT_EQ(rec.numCategories, 51.0f);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());

    // OnContinue has moved the editor on to the next new variable, so this item is stored as
    // number 10.
    NewCategorical("MORE", 1, 52);
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);  // written as an ordinary item
    // Too many categories does not stop the commit: the message is given, the item is written, and
    // just the multiple-response kind is withheld.
    EXPECT_EQ(reporter.Last(), kMultipleFewerMessage);
    rec = Record(10);
    EXPECT_NE(rec.kind, static_cast<int>(StorageKind::MultiResponse));
    EXPECT_EQ(rec.maximum, 52.0f);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());

    // Reopened, the first is shown as a multiple-response item.
    Reopen();
    ASSERT_EQ(editor->MoveTo(9), 1);
    EXPECT_TRUE(editor->item.multiple);
    EXPECT_EQ(editor->Compare(), 0);
    editor->item.multiple = false;
    // Code 11 reports a change of the item's survey options; unchecking "Show description only"
    // gives it too.
    EXPECT_EQ(editor->Compare(), 11);
}

TEST_F(VarSurveyTest, UnlabelledOrUnboundedItemsStayOrdinary) {
    NewCategorical("HALF", 1, 4);
    // Two of the four categories lose their labels, so the range is still 1 to 4 but not fully
    // labelled.
    editor->current.shortLabels[2].clear();
    editor->current.shortLabels[3].clear();
    editor->current.labelRows = 2;
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(reporter.Last(), kMultipleLabelledMessage);
    EXPECT_NE(Record(9).kind, static_cast<int>(StorageKind::MultiResponse));

    reporter.Clear();
    // The editor now stands on a new variable without bounds, so there are no categories to choose
    // from and another message is expected.
    editor->current.name = "OPEN";
    editor->current.type = static_cast<int>(DefType::Numeric);
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(reporter.Last(), kMultipleCategoricalMessage);
    EXPECT_NE(Record(10).kind, static_cast<int>(StorageKind::MultiResponse));
}

TEST_F(VarSurveyTest, LongNameIsCutToItsStemAndAClashAsksForAnother) {
    NewCategorical("FAVCOLOUR", 1, 3);  // 9 characters
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    // Shortening the name gives this one message and asks no question, since the seven-character
    // stem is free.
    EXPECT_EQ(reporter.Texts(), (std::vector<std::string>{kMultipleStemMessage}));
    EXPECT_EQ(Name(9), "FAVCOLO");
    EXPECT_EQ(Record(9).kind, static_cast<int>(StorageKind::MultiResponse));

    // "REGIO" is the start of REGION: Cancel leaves an ordinary item.
    reporter.Clear();
    NewCategorical("REGIO", 1, 3);
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    // No answers are prepared, so the question is cancelled. The item keeps its typed name and is
    // stored as an ordinary one.
    EXPECT_EQ(reporter.Texts(), (std::vector<std::string>{kMultipleNotCreatedMessage}));
    EXPECT_EQ(Name(10), "REGIO");
    EXPECT_NE(Record(10).kind, static_cast<int>(StorageKind::MultiResponse));
    // The first item is untouched by the second, also when shown again.
    EXPECT_EQ(Name(9), "FAVCOLO");
    EXPECT_EQ(Record(9).kind, static_cast<int>(StorageKind::MultiResponse));
    ASSERT_EQ(editor->MoveTo(9), 1);
    EXPECT_EQ(editor->current.name, "FAVCOLO");
    EXPECT_TRUE(editor->item.multiple);
    // Back to the position after the last variable, so that the next item is added and does not
    // overwrite number 9.
    ASSERT_EQ(editor->MoveTo(11), 1);

    // A clash answered with a name that clashes again, then a free one.
    reporter.Clear();
    answers = {std::string("POP"), std::string("PLACES")};
    NewCategorical("INCOM", 1, 3);
    editor->item.multiple = true;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    // Both answers were used, which shows that the question came up again after "POP".
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Name(11), "PLACES");
    EXPECT_EQ(Record(11).kind, static_cast<int>(StorageKind::MultiResponse));
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
}

TEST_F(VarSurveyTest, DescriptionOnlyItemAndGraphicRoundTrip) {
    const std::string body = "\\deflang1033\\pard\\plain\\f0\\fs17 Please read \\b this\\b0 .\\par ";
    editor->current.name = "INTRO";
    editor->current.description = body;
    editor->item.descriptionOnly = true;
    // Built with the platform's own separator; the stored name must have a forward slash whatever
    // that is.
    editor->item.graphic = "pics" + std::string(1, fs::path::preferred_separator) + "map.bmp";
    ASSERT_EQ(editor->OnContinue(), 1);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 9), 0);
    EXPECT_TRUE(IsEmptyVariable(info));
    // The graphic is stored in front of the description, with the length of its name in braces:
    // "pics/map.bmp" has 12 characters. The length tells where the name ends and the body begins.
    EXPECT_EQ(StoredDescription(9), "\\{12}pics/map.bmp" + body);

    Reopen();
    ASSERT_EQ(editor->MoveTo(9), 1);
    EXPECT_TRUE(editor->item.descriptionOnly);
    EXPECT_EQ(editor->current.labelRows, 0);  // no row for the marker's value
    EXPECT_EQ(editor->item.graphic, "pics/map.bmp");
    EXPECT_EQ(editor->current.description, body);
    // Splitting the stored text into graphic and body must give back what was typed, or merely
    // showing the item would count as a change.
    EXPECT_EQ(editor->Compare(), 0);
    const auto before = Bytes(files.tb4);

    // Detaching the graphic is a change of the description.
    editor->item.graphic.clear();
    // The graphic is part of the stored description, so removing it gives the description code 1
    // although the body is the same.
    EXPECT_EQ(editor->Compare(), 1);
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_EQ(StoredDescription(9), body);
    ASSERT_GE(GetVarInfo(f, info, 9), 0);
    EXPECT_TRUE(IsEmptyVariable(info));
    EXPECT_NE(Bytes(files.tb4), before);

    // Unchecking "Show description only" makes it a numeric item.
    ASSERT_EQ(editor->MoveTo(9), 1);
    editor->item.descriptionOnly = false;
    // Still an empty variable at this point; the commit that follows turns it into one that takes
    // answers.
    EXPECT_EQ(editor->Compare(), 11);
    ASSERT_EQ(editor->OnContinue(), 1);
    ASSERT_EQ(GetVarInfo(f, info, 9), 0);
    EXPECT_FALSE(IsEmptyVariable(info));
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
}

TEST_F(VarSurveyTest, TooLongRichBodyRefusesTheCommitAndWritesNothing) {
    ASSERT_EQ(editor->MoveTo(2), 1);
    editor->current.description = "typed";
    // Stands in for a form whose formatted text is too long. Returning false makes OnContinue stop
    // before it writes, and the hook itself gives the message.
    editor->takeRichBody = [this](std::string&) {
        reporter.Message(kTooManyFormatCodes);
        return false;
    };
    const auto before = Bytes(files.tb4);
    EXPECT_EQ(editor->OnContinue(), 0);
    // The editor stays on the refused item, so the typed text can still be corrected.
    EXPECT_EQ(editor->CurrentNumber(), 2);
    EXPECT_EQ(reporter.Last(), kTooManyFormatCodes);
    EXPECT_EQ(Bytes(files.tb4), before);
}

TEST_F(VarSurveyTest, ErasedAnswersTakeTheirSkipsAndFilters) {
    // REGION (1) has a skip and a filter; making it an alpha item erases its answers.
    ASSERT_EQ(settings.GetVariableSkips(1).size(), 1u);
    ASSERT_EQ(settings.GetVariableFilters(1).size(), 1u);
    ASSERT_EQ(editor->MoveTo(1), 1);
    // The type is changed before the alpha choice is set; choice 1 is the 10-character one.
    ASSERT_TRUE(editor->ChooseType(DefType::Alpha));
    editor->current.alphaChoice = 1;
    ASSERT_EQ(editor->OnContinue(), 1);
    EXPECT_TRUE(settings.GetVariableSkips(1).empty());
    EXPECT_TRUE(settings.GetVariableFilters(1).empty());
    // The two skips that belong to other variables must remain.
    EXPECT_EQ(settings.skips.size(), 2u);
    // The working file holds the change.
    SurveySettings again;
    ASSERT_EQ(again.ReadFile(settings.WorkingFilePath(), true), 1);
    EXPECT_EQ(again.skips, settings.skips);
    EXPECT_EQ(again.filters, settings.filters);
}

TEST(SurveyGraphic, OnlyFilesInsideTheSurveyFolderAreKept) {
    ScratchDir dir;
    const fs::path survey = dir / "survey";
    fs::create_directories(survey / "pics");
    fs::create_directories(dir / "other");
    for (const fs::path& p : {survey / "pics" / "a.bmp", survey / "b.emf", dir / "other" / "c.bmp"})
        std::ofstream(p) << "x";
    // The link lies in the survey folder but points to a picture outside it, so judging by the
    // path alone would accept it.
    fs::create_symlink(dir / "other" / "c.bmp", survey / "link.bmp");
    const std::string folder = NormalizeSurveyFolder(survey.string());

    struct Row {
        fs::path chosen;
        const char* name;  // nullptr: refused
    };
    // What counts is where the path ends up: going up from "pics" to b.emf stays inside and gives
    // the short name, while going up out of the folder is refused. A file that does not exist and
    // the folder itself are refused as well.
    const std::vector<Row> rows = {
        {survey / "pics" / "a.bmp", "pics/a.bmp"},
        {survey / "b.emf", "b.emf"},
        {survey / "pics" / ".." / "b.emf", "b.emf"},
        {dir / "other" / "c.bmp", nullptr},
        {survey / ".." / "other" / "c.bmp", nullptr},
        {survey / "link.bmp", nullptr},
        {survey / "missing.bmp", nullptr},
        {survey, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen.string());
        RecordingReporter rep;
        // A refusal must leave the earlier name as it was, so the variable starts with a
        // recognisable one.
        std::string name = "old";
        EXPECT_EQ(GraphicNameInFolder(row.chosen, folder, name, rep), row.name != nullptr);
        EXPECT_EQ(name, row.name ? row.name : "old");
        EXPECT_EQ(rep.Last(), row.name ? "" : GraphicOutsideText(folder));
    }
    // The refusal says which folder a picture must come from, when there is one.
    EXPECT_EQ(GraphicOutsideText(folder), std::string(kGraphicOutsideMessage) +
                                              "\r\n\r\nThe project folder of this survey is \"" +
                                              folder + "\".");
    EXPECT_EQ(GraphicOutsideText(""), kGraphicOutsideMessage);
    EXPECT_EQ(GraphicCaption(""), "Graphic: NONE");
    EXPECT_EQ(GraphicCaption("a.bmp"), "Graphic: a.bmp");
    // Names longer than 40 characters are cut there and marked with three dots; here the 41st
    // character is dropped.
    EXPECT_EQ(GraphicCaption(std::string(41, 'x')), "Graphic: " + std::string(40, 'x') + "...");
}

}  // namespace tb::test
