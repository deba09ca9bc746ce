// The transformation, rank, rate and time-series wizards driven offscreen from the RECODE TASK
// dialog as a user drives them; committed values against data/guided_expected.py.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <functional>
#include <iterator>

#include "SampleWriter.h"
#include "app/TaskFactory.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "dialogs/WizardSheet.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/RecordingReporter.h"
#include "platform/Text.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeLanguage.h"
#include "recode/RecodeLinkCheck.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/RecodeTask.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

// Finds the control with this id on the page and checks that it has type T. The check is an EXPECT
// because an ASSERT can't be used in a function that returns a value; a miss is reported with the
// id that was asked for.
template <class T>
T* On(QWidget* page, int id) {
    T* w = ControlAs<T>(page, id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Replaces the box's text by keystrokes, so the page sees the edits a user would make, which
// setText would not signal in the same way. Text is read as Latin-1, so names outside that set are
// put in by other means in the refusal test.
void Type(QWidget* page, int id, const char* text) {
    auto* box = On<QLineEdit>(page, id);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(text));
    // The keystrokes leave the focus in the box, so the end of the edit is signalled by hand;
    // pages that react to it would otherwise still work from the old entry.
    emit box->editingFinished();
}

// Reads a control whatever its kind: the id is tried as a line edit, then as a multi-line box,
// then as a label. An id that is none of these fails the test and yields an empty string.
std::string Text(QWidget* page, int id) {
    if (auto* e = ControlAs<QLineEdit>(page, id)) return e->text().toStdString();
    if (auto* e = ControlAs<QPlainTextEdit>(page, id)) return e->toPlainText().toStdString();
    if (auto* e = ControlAs<QLabel>(page, id)) return e->text().toStdString();
    ADD_FAILURE() << id;
    return {};
}

// Reads a grid cell as shown, without the blanks that pad its end, so tests can compare plain
// words. The tests pass row -1 for the column heading and count data rows from 0.
std::string CellText(LabelGrid* grid, int col, int row) {
    GridCell cell;
    grid->GetCellMerged(col, row, cell);
    std::string s = cell.GetText();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class GuidedWizardTest : public ::testing::Test {
public:
    void SetUp() override {
        doc.SetTaskFactory(MakeTask);
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        doc.dataFolder = dir.Path();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(1280, 800);
        frame->show();
    }
    void TearDown() override {
        // The frame was built on doc, so it goes first, while the document and its tasks still
        // exist.
        frame.reset();
        doc.DeleteTasks(1);
    }
    void OpenSample(const char* sample) {
        const auto path = dir / sample;
        // The sample is copied to the scratch folder, so each test starts from the same contents
        // and its commits stay out of the build tree.
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path);
        Open(path);
    }
    // Opens the file and makes the working copy that recodes are committed to; Bytes() reads that
    // copy. Messages raised while opening are cleared, so that a later reporter.Last() speaks of
    // the wizard under test.
    void Open(const std::filesystem::path& path) {
        file = path;
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        reporter.Clear();
    }
    // A small file: the case-name variable T (a date of `dateFormat`, or none for 0) with
    // `names`, then numeric X and Y.
    void OpenSmall(int dateFormat, const std::vector<std::string>& names,
                   const std::vector<std::vector<std::string>> xy) {
        sample::SampleData data;
        if (dateFormat) {
            sample::SampleVar t;
            t.name = "T";
            t.dateFormat = dateFormat;
            // The width follows the date format: 6 for format 4, which the quarterly test uses,
            // and 7 for the others, such as format 5 of the monthly test.
            t.width = dateFormat == 4 ? 6 : 7;
            data.vars.push_back(t);
        }
        for (const char* n : {"X", "Y"}) {
            sample::SampleVar v;
            v.name = n;
            v.decimals = 2;
            data.vars.push_back(v);
        }
        for (std::size_t r = 0; r < xy.size(); ++r) {
            std::vector<std::string> row;
            // The row must follow the order of data.vars, so the case name comes before X and Y.
            // With dateFormat 0 there is no T and names is not read, which is why it may be empty
            // then.
            if (dateFormat) row.push_back(names[r]);
            row.insert(row.end(), xy[r].begin(), xy[r].end());
            data.cells.push_back(row);
        }
        sample::SampleFileInfo info;
        // T becomes the case-name variable just when it was added above; naming it without a T
        // would refer to a variable that the file lacks.
        if (dateFormat) info.caseNameVar = "T";
        std::string error;
        ASSERT_TRUE(sample::WriteSampleDataSet(data, info, dir / "SMALL.tb4", &error)) << error;
        Open(dir / "SMALL.tb4");
    }

    DataSetFile& F() { return doc.dataSet; }
    int Var(const char* name) { return FindVarInNameCache(F(), name, false); }
    // Reads the whole column of v from the data set. The vector is sized for every case before the
    // read, and cases count from 1 while the vector counts from 0, so element 1 is case 2.
    std::vector<double> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(F(), info, v), 0);
        std::vector<double> out(static_cast<std::size_t>(F().header.NumCases()));
        EXPECT_EQ(GetCase(F(), info, 1, F().header.NumCases(), out), 1);
        return out;
    }
    VarRecord Record(int v) {
        VarInfo info;
        VarRecord rec;
        EXPECT_EQ(GetVarRecord(F(), info, rec, v), 0);
        return rec;
    }
    // The whole working file as bytes. Tests take it before and after a cancelled wizard and
    // compare the two, which catches any change and not just one in the variables they look at.
    std::vector<std::uint8_t> Bytes() {
        std::ifstream in(F().workFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Committed values of v against a column of `csv` (NA missing), one unit of the last
    // decimal apart at most.
    void ExpectColumn(int v, const ReferenceCsv& csv, const std::string& column, int decimals) {
        // The sizes are asserted equal before the loop, since it indexes both vectors with the
        // same counter.
        const std::vector<float> want = csv.CaseColumn(column);
        const std::vector<double> got = Values(v);
        ASSERT_EQ(got.size(), want.size()) << column;
        // Example: with 2 decimals and an expected 4435.80 the allowance is 0.01 + 0.0044. The
        // relative part matters for large values held in 32 bits: for an expected 1e10 and 0
        // decimals it adds 10000 to the 1, as a float carries about seven digits.
        const double tolerance = std::pow(10.0, -decimals);
        for (std::size_t c = 0; c < got.size(); ++c) {
            // A missing value has to match exactly, so a case that should be blank can't pass with
            // a number close to something else.
            if (want[c] == kMissing) {
                EXPECT_EQ(got[c], kMissingD) << column << " case " << c + 1;
            } else {
                EXPECT_NEAR(got[c], want[c], tolerance + 1e-6 * std::fabs(want[c]))
                    << column << " case " << c + 1;
            }
        }
    }

    // Presses `button` of a RECODE TASK dialog; the sheet of type S goes to `drive`.
    template <class S>
    void FromTask(int button, const std::function<void(S&)>& drive) {
        // The click below runs the wizard to its end before it returns, so once FromTask is back,
        // the values that drive captured are filled and a finished recode is in the file. An
        // ASSERT that fails inside drive leaves just drive; the sheet then ends with whatever
        // result it had, and the test body goes on.
        CaseMatrix chosen;
        chosen.Clear();
        RecodeTaskDlg task(doc, chosen);
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* sheet = dynamic_cast<S*>(&d)) {
                // The sheet is really shown, because isVisible() on its controls and the keyboard
                // focus depend on it. drive has to end with Finish or reject, as the sheet's
                // result is handed back as the answer of the modal run.
                sheet->show();
                drive(*sheet);
                const int result = sheet->result();
                sheet->hide();
                return result;
            }
            // Dialogs that are not of type S, such as one opened from within the sheet, go to
            // `other` when a test has set it; without it they are cancelled.
            return other ? other(d) : int(QDialog::Rejected);
        });
        // A click on a disabled button does nothing, so drive would be skipped without a word; the
        // assertion turns that into a failure.
        ASSERT_TRUE(task.Button(button)->isEnabled());
        task.Button(button)->click();
    }
    // Runs a launcher on stored recode v (as the define-variables form does).
    template <class S>
    int Edit(int v, int (*launcher)(DataSetFile&, RecodeInfo&, const RecodeOutputBlock&, CaseMatrix&,
                                    std::int32_t, CTabulorDoc*, QWidget*, bool*),
             const std::function<void(S&)>& drive) {
        // Goes round the RECODE TASK dialog: the case tables and the stored recode are loaded
        // first, since the launcher takes both as arguments. S must be the sheet that this
        // launcher opens; any other dialog is answered with Rejected and drive is not called.
        RecodeEngine engine;
        RecodeOutputBlock tables;
        RecodeCaseTables names;
        engine.LoadCaseTables(tables, F(), names);
        RecodeInfo r;
        EXPECT_TRUE(LoadRecodeForEdit(F(), r, v));
        CaseMatrix chosen;
        chosen.Clear();
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* sheet = dynamic_cast<S*>(&d)) {
                sheet->show();
                drive(*sheet);
                const int result = sheet->result();
                sheet->hide();
                return result;
            }
            return int(QDialog::Rejected);
        });
        bool committed = false;
        // v is passed as the number of the recode being edited, so a Finish rewrites that
        // variable, as the last part of the editing test shows with variable 20.
        return launcher(F(), r, tables, chosen, v, &doc, nullptr, &committed);
    }

    // Members are destroyed in reverse order, so the scratch folder outlives the document whose
    // files lie in it. The reporter must precede `scope`, which refers to it, and doc must precede
    // the frame.
    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;
    std::filesystem::path file;
    std::function<int(QDialog&)> other;
};

// The preview of every row as the 32-bit value the commit then writes.
std::vector<double> PreviewValues(GuidedPreviewPage* page, int rows) {
    // Rounding to float first is what lets tests compare preview and file with plain equality. As
    // a double, 0.1 differs from the 32-bit 0.1, which reads back as about 0.1000000015.
    std::vector<double> out;
    for (int row = 0; row < rows; ++row)
        out.push_back(static_cast<float>(page->Source()->ResultValue(row)));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Transformation

void Transform(ZscoreSheet& s, const char* source, int type, const char* name, const char* decimals,
               std::vector<double>* preview = nullptr, std::string* description = nullptr) {
    // Walks a new transformation through all its pages and commits it. The radio id is 1160 plus
    // the type, so type 2 (z-score) is 1162, type 3 (square) 1163 and type 7 (reciprocal) 1167.
    // The two optional results are read on the naming page, before Next leaves it.
    Type(s.step1, 1016, source);
    On<QRadioButton>(s.step1, 1160 + type)->click();
    s.Next();
    ASSERT_EQ(s.ActivePage(), s.step2);
    Type(s.step2, 1303, decimals);
    Type(s.step2, 1209, name);
    if (description) *description = Text(s.step2, 1027);
    // Taken after the decimals and the name are set, so the preview reflects the same settings
    // that Finish commits.
    if (preview) *preview = PreviewValues(s.step2, s.step2->Preview()->GetNumberRows());
    s.Next();
    ASSERT_EQ(s.ActivePage(), s.end);
    EXPECT_EQ(Text(s.end, 1260), kFinishEndText);
    // The group that asks whether to save the recode belongs to new time recodes; here it has to
    // stay hidden.
    EXPECT_FALSE(On<QGroupBox>(s.end, 1356)->isVisible());
    s.Finish();
}

TEST_F(GuidedWizardTest, TransformationsOfStatesFromTheRecodeDialog) {
    OpenSample("STATES.tb4");
    const ReferenceCsv csv("recode/wizards", "guided_states.csv");
    struct Case {
        const char* source;
        int type;
        const char* name;
        const char* decimals;
        const char* column;
        std::string description;
    };
    // The blank at the end of "Square of AREA " and its like is part of the expected text. The
    // decimals are typed into the wizard and also set the tolerance of the comparison. The
    // reciprocal needs 5: at 2 decimals the allowance of 0.01 would exceed the value itself for
    // any area above 100.
    const std::vector<Case> cases = {
        {"INCOME", 2, "ZINCOME", "2", "income_z", "Z-Score of INCOME (mean=4435.80 standard deviation=608.29)"},
        {"AREA", 3, "AREASQ", "0", "area_square", "Square of AREA "},
        {"AREA", 4, "AREACUBE", "0", "area_cube", "Cube of AREA "},
        {"AREA", 5, "AREALN", "2", "area_ln", "Log of AREA "},
        {"AREA", 6, "AREASQRT", "2", "area_sqrt", "Square root of AREA "},
        {"AREA", 7, "AREAREC", "5", "area_recip", "Reciprocal of AREA "},
    };
    RecodeEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number the new variable must get. Each pass appends one, so on this 18-variable file
        // v runs from 19 to 24.
        const int v = F().header.NumVars() + 1;
        std::vector<double> preview;
        std::string description;
        FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
            // A new transformation starts as a z-score; the dummy choice is never offered.
            EXPECT_TRUE(On<QRadioButton>(s.step1, 1162)->isChecked());
            EXPECT_FALSE(On<QRadioButton>(s.step1, 1161)->isEnabled());
            Transform(s, c.source, c.type, c.name, c.decimals, &preview, &description);
        });
        // Shows that the wizard really committed; the checks below read variable v and would make
        // no sense without it.
        ASSERT_EQ(F().header.NumVars(), v);
        EXPECT_EQ(description, c.description);
        ExpectColumn(v, csv, c.column, std::atoi(c.decimals));
        // Stricter than the comparison with the reference column: what the user saw must equal
        // what was written, to the last bit.
        EXPECT_EQ(preview, Values(v));
        // The z-score has a recode kind of its own, 6, while the other transformations share kind
        // 10 and are told apart by the type in their payload, checked below.
        EXPECT_EQ(Record(v).recodeKind, c.type == 2 ? 6 : 10);
        RecodeInfo stored;
        ASSERT_EQ(engine.GetRecode(F(), stored, v, false), 1);
        EXPECT_EQ(stored.Kind(), c.type == 2 ? 6 : 10);
        EXPECT_EQ(stored.Payload<TransformRecodeInfo>()->type, c.type);
        // The stored recode keeps its source as a variable number, which is how editing finds it
        // again.
        EXPECT_EQ(stored.wizardVars, std::vector<std::int16_t>{static_cast<std::int16_t>(Var(c.source))});
    }
    // Run after all six commits, so it also covers the links of earlier recodes once later
    // variables have been added.
    EXPECT_THAT(CheckRecodeLinks(F()), IsEmpty());
}

TEST_F(GuidedWizardTest, UndefinedTransformationsAndRatesAreBlank) {
    // X holds 0 and -2 to reach the undefined results: neither has a logarithm, -2 has no square
    // root and 0 has no reciprocal. Case 2 is also 0/0 for the rate, while case 3 gives -2/-4 =
    // 0.5, a proper value from two negative numbers.
    OpenSmall(0, {}, {{"4", "2"}, {"0", "0"}, {"-2", "-4"}, {"9", "3"}, {"", "5"}, {"0.25", ""}});
    const ReferenceCsv csv("recode/wizards", "guided_small.csv");
    const std::vector<std::pair<int, const char*>> cases = {{5, "ln"}, {6, "sqrt"}, {7, "recip"}};
    // The second entry serves twice, as the name of the new variable and as the column of the
    // reference file.
    for (const auto& [type, column] : cases) {
        SCOPED_TRACE(column);
        const int v = F().header.NumVars() + 1;
        std::vector<double> preview;
        FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
            Transform(s, "X", type, column, "2", &preview);
        });
        ExpectColumn(v, csv, column, 2);
        EXPECT_EQ(preview, Values(v));
    }
    // The square root of 0 is 0, not missing.
    EXPECT_EQ(Values(Var("sqrt"))[1], 0);

    const int v = F().header.NumVars() + 1;
    std::vector<double> preview;
    FromTask<RateSheet>(RecodeTaskDlg::kRate, [&](RateSheet& s) {
        Type(s.numerator, 1016, "X");
        s.Next();
        Type(s.denominator, 1016, "Y");
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.multiplier);
        // The multiplier is left as the wizard offers it. The 6 rows are the six cases of the
        // small file, so the vector can be compared whole with the committed values.
        preview = PreviewValues(s.multiplier, 6);
        s.Next();
        Type(s.naming, 1209, "XPERY");
        s.Next();
        s.Finish();
    });
    ExpectColumn(v, csv, "rate", 2);
    EXPECT_EQ(preview, Values(v));
}

// ---------------------------------------------------------------------------------------------
// Rank

TEST_F(GuidedWizardTest, RanksAndPercentilesOfFrost) {
    OpenSample("STATES.tb4");
    const ReferenceCsv csv("recode/wizards", "guided_states.csv");
    struct Case {
        int style, tie;  // tie radio 0/1, -1 for the percentiles
        const char* name;
        const char* column;
        std::string description;
    };
    // Style 0 and 1 are ranks from low and from high, 2 and 3 the percentiles in the same order.
    // Only the ranks are run with both tie rules, as a percentile offers no such choice.
    const std::vector<Case> cases = {
        {0, 0, "R0A", "rank_low_avg", "Rank of FROST from low to high -- tied cases are assigned average rank."},
        {0, 1, "R0L", "rank_low_lowest", "Rank of FROST from low to high -- tied cases are assigned lowest rank."},
        {1, 0, "R1A", "rank_high_avg", "Rank of FROST from high to low -- tied cases are assigned average rank."},
        {1, 1, "R1L", "rank_high_lowest", "Rank of FROST from high to low -- tied cases are assigned lowest rank."},
        {2, -1, "P2", "pct_low", "Percentile based on FROST from low to high."},
        {3, -1, "P3", "pct_high", "Percentile based on FROST from high to low."},
    };
    RecodeEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int v = F().header.NumVars() + 1;
        std::vector<double> preview;
        std::string description;
        FromTask<RankSheet>(RecodeTaskDlg::kRank, [&](RankSheet& s) {
            Type(s.step1, 1016, "FROST");
            // The style radios run from 1161 to 1164 and the tie radios are 1165 and 1166, so R1L
            // (style 1, tie 1) clicks 1162 and then 1166.
            On<QRadioButton>(s.step1, 1161 + c.style)->click();
            const bool rank = c.tie >= 0;
            // The style has to be chosen before the tie rule: picking a percentile disables both
            // tie radios and picking a rank enables them.
            EXPECT_EQ(On<QRadioButton>(s.step1, 1165)->isEnabled(), rank);
            EXPECT_EQ(On<QRadioButton>(s.step1, 1166)->isEnabled(), rank);
            if (rank) On<QRadioButton>(s.step1, 1165 + c.tie)->click();
            s.Next();
            ASSERT_EQ(s.ActivePage(), s.step2);
            description = Text(s.step2, 1027);
            Type(s.step2, 1209, c.name);
            // The preview's first column takes the typed name as its heading at once, without
            // waiting for Next.
            EXPECT_EQ(CellText(s.step2->Preview(), 0, -1), c.name);
            // 50 is the number of cases in STATES; the comparison with Values(v) below would fail
            // on length with any other count.
            preview = PreviewValues(s.step2, 50);
            s.Next();
            s.Finish();
        });
        ASSERT_EQ(F().header.NumVars(), v);
        EXPECT_EQ(description, c.description);
        ExpectColumn(v, csv, c.column, 2);
        EXPECT_EQ(preview, Values(v));
        RecodeInfo stored;
        ASSERT_EQ(engine.GetRecode(F(), stored, v, false), 1);
        EXPECT_EQ(stored.Payload<RankRecodeInfo>()->style, c.style);
        // Percentiles are stored with ties 2, a value apart from 0 (average) and 1 (lowest), so
        // that editing can show neither tie radio as chosen.
        EXPECT_EQ(stored.Payload<RankRecodeInfo>()->ties, c.tie >= 0 ? c.tie : 2);
        EXPECT_EQ(Record(v).recodeKind, 5);
    }
}

// ---------------------------------------------------------------------------------------------
// Rate

TEST_F(GuidedWizardTest, RateOfPopulationInThousandsPerArea) {
    OpenSample("STATES.tb4");
    const ReferenceCsv csv("recode/wizards", "guided_states.csv");
    std::map<int, std::pair<std::string, std::string>> texts;
    std::vector<double> preview;
    std::string description;
    const int v = F().header.NumVars() + 1;
    FromTask<RateSheet>(RecodeTaskDlg::kRate, [&](RateSheet& s) {
        Type(s.numerator, 1016, "POP75");
        On<QRadioButton>(s.numerator, 1164)->click();  // in 1,000s
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.denominator);
        Type(s.denominator, 1016, "AREA");
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.multiplier);
        QSpinBox* spin = s.multiplier->Exponent();
        // The spin box counts the opposite way to the stored exponent, and the multiplier is 10 to
        // the power of the spin value. Spin -5 shows 0.00001 and stores exponent 5; spin 5 shows
        // 100000 and stores -5. Both label texts are kept for each exponent and compared with the
        // reference file further down.
        for (int exponent : {-5, 0, 5}) {
            spin->setValue(-exponent);
            texts[exponent] = {Text(s.multiplier, 1223), Text(s.multiplier, 1225)};
            EXPECT_EQ(spin->text().toStdString(), exponent == 5 ? "0.00001" : exponent == 0 ? "1" : "100000");
        }
        // The right (up) arrow raises the multiplier and stops at 100000.
        spin->setValue(0);
        // Three steps up from 0 give spin 3, stored as exponent -3, hence the multiplier 1000.
        for (int k = 0; k < 3; ++k) spin->stepUp();
        EXPECT_EQ(s.Recode().Payload<RateRecodeInfo>()->exponent, -3);
        EXPECT_FLOAT_EQ(s.Recode().Payload<RateRecodeInfo>()->multiplier, 1000.0f);
        // Five more steps would reach 8, but the box stops at its upper end of 5, stored as -5.
        for (int k = 0; k < 5; ++k) spin->stepUp();
        EXPECT_EQ(s.Recode().Payload<RateRecodeInfo>()->exponent, -5);
        // Back to 1000, the multiplier that the preview, the description and the column rate_1000
        // are checked with.
        spin->setValue(3);
        EXPECT_EQ(CellText(s.multiplier->Preview(), 0, -1), "RATE");
        EXPECT_EQ(CellText(s.multiplier->Preview(), 3, -1), "Multiplier");
        EXPECT_EQ(CellText(s.multiplier->Preview(), 3, 0), "1000");
        preview = PreviewValues(s.multiplier, 50);
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.naming);
        // Read before the variable is named, so the equation still calls the result RATE and not
        // DENSITY.
        description = Text(s.naming, 1027);
        Type(s.naming, 1209, "DENSITY");
        s.Next();
        s.Finish();
    });
    // The fields are parted by "|", which leaves commas free for the texts. For "3|-5|abc|def" a
    // is 4 and b is 8, giving exponent -5 and the texts "abc" and "def". Lines that start with
    // anything but "3|" are skipped; 3 is also the numerator base stored for the choice "in
    // 1,000s".
    std::ifstream in(SourceDir() / "tests/recode/wizards/data/guided_texts.csv");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.rfind("3|", 0) != 0) continue;
        const std::size_t a = line.find('|', 2), b = line.find('|', a + 1);
        const int exponent = std::stoi(line.substr(2, a - 2));
        EXPECT_EQ(texts[exponent].first, line.substr(a + 1, b - a - 1)) << exponent;
        EXPECT_EQ(texts[exponent].second, line.substr(b + 1)) << exponent;
        ++checked;
    }
    // Guards the loop above: with a file that can't be opened or has no matching lines, it would
    // compare nothing and still pass.
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(description,
              "      1 (POP75) per unit (AREA) Created by the equation: RATE =   1000 * (\"POP75\"/\"AREA\")");
    ExpectColumn(v, csv, "rate_1000", 2);
    EXPECT_EQ(preview, Values(v));
    EXPECT_EQ(Record(v).recodeKind, 2);
    RecodeInfo stored;
    RecodeEngine engine;
    ASSERT_EQ(engine.GetRecode(F(), stored, v, false), 1);
    // The base is the power of ten of the numerator's unit, so "in 1,000s" is stored as 3.
    EXPECT_EQ(stored.Payload<RateRecodeInfo>()->numeratorBase, 3);
    // The order matters: numerator first, then denominator.
    EXPECT_EQ(stored.wizardVars, (std::vector<std::int16_t>{static_cast<std::int16_t>(Var("POP75")),
                                                           static_cast<std::int16_t>(Var("AREA"))}));
}

// ---------------------------------------------------------------------------------------------
// Time series

struct TimeCase {
    // Styles 1 to 3 are the trends, 4 and 5 month and quarter, 6 the lag, 7 and 8 the first and
    // the log difference. lag counts for style 6 alone and is 0 elsewhere.
    int style, lag;
    const char* name;
    const char* column;
    int decimals;  // of the comparison
    std::string description;
};

// Step 1 with `style` (and NILE for 6-8), step 2 with the name; returns the preview.
void TimeSteps(TimeRecodeSheet& s, const TimeCase& c, const char* source, std::vector<double>& preview,
               std::string& description) {
    // Choosing the style comes first because it decides which controls are open: the source box
    // for styles 6 to 8, the lag for style 6. For the other styles `source` is ignored.
    s.step1->Style(c.style)->click();
    EXPECT_EQ(On<QLineEdit>(s.step1, 1016)->isEnabled(), c.style >= 6);
    EXPECT_EQ(s.step1->Lag()->isEnabled(), c.style == 6);
    if (c.style == 6) s.step1->Lag()->setValue(c.lag);
    if (c.style >= 6) Type(s.step1, 1016, source);
    s.Next();
    ASSERT_EQ(s.ActivePage(), s.step2);
    description = Text(s.step2, 1027);
    Type(s.step2, 1209, c.name);
    preview = PreviewValues(s.step2, s.step2->Preview()->GetNumberRows());
    // Styles that work on a source have one preview column more than the trends and seasons, which
    // need no source.
    EXPECT_EQ(s.step2->Preview()->GetNumberCols(), c.style >= 6 ? 2 : 1);
    s.Next();
    // Stops on the last page without finishing, so that each caller can check or answer the save
    // question there first.
    ASSERT_EQ(s.ActivePage(), s.end);
}

TEST_F(GuidedWizardTest, TimeRecodesOfTheNileOnHistory) {
    OpenSample("HISTORY.tb4");
    const ReferenceCsv csv("recode/wizards", "guided_history.csv");
    // A tolerance of 0 decimals allows a difference of about 1, while the log difference is
    // compared to 5 decimals, since differences of logarithms are small. The lag is run with both
    // signs, as the two shift the series in opposite directions; in the description a positive lag
    // has no sign.
    const std::vector<TimeCase> cases = {
        {1, 0, "TREND", "trend", 0, "Variable created using linear trend"},
        {2, 0, "TREND2", "quadratic", 0, "Variable created using quadratic trend"},
        {3, 0, "TREND3", "cubic", 0, "Variable created using cubic trend"},
        {6, -2, "LAGM2", "lag_minus2", 0, "Variable created using lag (-2) of NILE"},
        {6, 2, "LAGP2", "lag_plus2", 0, "Variable created using lag (2) of NILE"},
        {7, 0, "DIFF", "first_diff", 0, "Variable created using first difference of NILE"},
        {8, 0, "LOGDIFF", "log_diff", 5, "Variable created using log difference of NILE"},
    };
    RecodeEngine engine;
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int v = F().header.NumVars() + 1;
        std::vector<double> preview;
        std::string description;
        FromTask<TimeRecodeSheet>(RecodeTaskDlg::kTime, [&](TimeRecodeSheet& s) {
            // A yearly file offers no seasons; the lag runs over plus and minus the cases.
            EXPECT_TRUE(s.step1->Style(1)->isChecked());
            EXPECT_FALSE(s.step1->Style(4)->isEnabled());
            EXPECT_FALSE(s.step1->Style(5)->isEnabled());
            EXPECT_EQ(s.step1->Lag()->minimum(), -100);
            EXPECT_EQ(s.step1->Lag()->maximum(), 100);
            TimeSteps(s, c, "NILE", preview, description);
            // A new time recode is the case in which the wizard asks whether to save the recode;
            // left as offered, the answer stores it, as the GetRecode check below confirms.
            EXPECT_TRUE(On<QGroupBox>(s.end, 1356)->isVisible());
            EXPECT_EQ(Text(s.end, 1260), kTimeNewEndText);
            s.Finish();
        });
        ASSERT_EQ(F().header.NumVars(), v);
        EXPECT_EQ(description, c.description);
        ExpectColumn(v, csv, c.column, c.decimals);
        EXPECT_EQ(preview, Values(v));
        EXPECT_EQ(Record(v).recodeKind, 9);
        RecodeInfo stored;
        ASSERT_EQ(engine.GetRecode(F(), stored, v, false), 1);
        EXPECT_EQ(stored.Payload<TimeRecodeInfo>()->timeKind, c.style);
        // For styles other than the lag the stored shift has to be 0.
        EXPECT_EQ(stored.Payload<TimeRecodeInfo>()->shift, c.style == 6 ? c.lag : 0);
    }
    EXPECT_THAT(CheckRecodeLinks(F()), IsEmpty());
}

TEST_F(GuidedWizardTest, TimeRecodeAnsweredNoIsAPlainVariable) {
    OpenSample("HISTORY.tb4");
    const int v = F().header.NumVars() + 1;
    std::vector<double> preview;
    std::string description;
    FromTask<TimeRecodeSheet>(RecodeTaskDlg::kTime, [&](TimeRecodeSheet& s) {
        TimeSteps(s, {1, 0, "PLAIN", "trend", 0, ""}, "", preview, description);
        // The two boxes act as a pair: ticking 1282 clears 1276, and with it the wish to keep the
        // recode.
        On<QCheckBox>(s.end, 1282)->click();
        EXPECT_FALSE(On<QCheckBox>(s.end, 1276)->isChecked());
        s.Finish();
    });
    ASSERT_EQ(F().header.NumVars(), v);
    EXPECT_EQ(Record(v).recodeKind, 0);
    RecodeInfo stored;
    RecodeEngine engine;
    // No recode can be read back and the record has kind 0, yet the computed trend is in the file:
    // the values are kept and just their recipe is dropped.
    EXPECT_EQ(engine.GetRecode(F(), stored, v, false), 0);
    ExpectColumn(v, ReferenceCsv("recode/wizards", "guided_history.csv"), "trend", 0);
}

// Each seasonal style a file offers, against its month or quarter numbers.
class SeasonTest : public GuidedWizardTest {
public:
    // Builds a file from the case names listed for `file` in the reference table, then makes a
    // variable with each seasonal style it offers. `format` must match the way those names are
    // written, and `months` says whether style 4 is expected to be open.
    void Run(const char* file, int format, bool months) {
        const ReferenceCsv csv("recode/wizards", "guided_seasons.csv");
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> xy;
        for (int row = 0; row < csv.Rows(); ++row)
            if (csv.Text(row, "file") == file) {
                names.push_back(csv.Text(row, "name"));
                // Filler: the seasons are derived from the case names, so X and Y can hold the
                // same numbers in every row.
                xy.push_back({"1", "2"});
            }
        OpenSmall(format, names, xy);
        for (int style : {4, 5}) {
            // A file without months can't be run with style 4; that the choice is closed there is
            // checked during the pass for style 5.
            if (style == 4 && !months) continue;
            SCOPED_TRACE(style);
            const int v = F().header.NumVars() + 1;
            std::vector<double> preview;
            std::string description;
            FromTask<TimeRecodeSheet>(RecodeTaskDlg::kTime, [&](TimeRecodeSheet& s) {
                EXPECT_EQ(s.step1->Style(4)->isEnabled(), months);
                EXPECT_TRUE(s.step1->Style(5)->isEnabled());
                TimeSteps(s, {style, 0, style == 4 ? "MONTH" : "QUARTER", "", 0, ""}, "", preview,
                          description);
                s.Finish();
            });
            const std::vector<float> want =
                csv.CaseColumn(style == 4 ? "month" : "quarter", {"file", file});
            const std::vector<double> got = Values(v);
            ASSERT_EQ(got.size(), want.size());
            // Month and quarter numbers are small whole numbers, exact in 32 bits, so no tolerance
            // is needed.
            for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
            EXPECT_EQ(preview, got);
        }
    }
};

TEST_F(SeasonTest, MonthlyFileOffersMonthsAndQuarters) {
    // Two passes run here and add two variables, MONTH and QUARTER, to the same file; v is taken
    // anew for each.
    Run("monthly", 5, true);
}

TEST_F(SeasonTest, QuarterlyFileOffersQuartersOnly) {
    Run("quarterly", 4, false);
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(GuidedWizardTest, RefusalsKeepThePageAndSayWhy) {
    OpenSample("STATES.tb4");
    // Answers the dialog that button 1401 opens on top of the wizard: it fills in two missing
    // categories and confirms. It stays set for the rest of the test, and any other dialog is
    // still cancelled.
    other = [&](QDialog& d) {
        auto* dlg = dynamic_cast<MissingCategoriesDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->Control<QLineEdit>(1141)->setText("DK");
        dlg->Control<QLineEdit>(1142)->setText("NA");
        dlg->Button(kIdOk)->click();
        return dlg->result();
    };
    FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
        Type(s.step1, 1016, "NAME");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.step1);
        EXPECT_EQ(reporter.Last(), "Variable must be a numeric variable, not alpha or date.");
        // The categories are entered while the refused NAME is still in the source box. The
        // warning expected on the next page shows that they survive the change to INCOME; it
        // prints the two codes joined, as "DKNA".
        On<QPushButton>(s.step1, 1401)->click();
        Type(s.step1, 1016, "INCOME");
        On<QRadioButton>(s.step1, 1163)->click();
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.step2);
        EXPECT_EQ(Text(s.step2, 1027), "Square of INCOME  WARNING: categories converted to missing: DKNA");
        Type(s.step2, 1303, "6");
        EXPECT_EQ(reporter.Last(), kTooManyDecimalsMessage);
        // The refused 6 reaches neither the box nor the recode: both still hold 2.
        EXPECT_EQ(Text(s.step2, 1303), "2");
        EXPECT_EQ(s.Recode().target.record.width, 2);
        // A name or description with letters the file cannot hold is refused whole, named,
        // and left in its box as typed.
        const std::string why = ": texts hold Western European letters (Windows-1252) only. ";
        struct Name {
            QString name, description;
            std::string text, caption;
        };
        const std::vector<Name> names = {
            {"", "", kMustNameMessage, kRecodeCaption},
            {"INCOME", "", kNameTakenMessage, kZScoreCaption},
            {QStringLiteral("Dvo\u0159\u00e1k"), "",
             "Tabulor cannot store the letter \u0159" + why + "Please replace it.", ""},
            {"SQINC", QStringLiteral("\u03a4\u03b5\u03c4\u03c1\u03ac\u03b3\u03c9\u03bd\u03bf"),
             "Tabulor cannot store the letters \u03a4, \u03b5, \u03c4, \u03c1 and 5 more" + why +
                 "Please replace them.",
             ""},
        };
        for (const Name& n : names) {
            SCOPED_TRACE(n.name.toStdString());
            // Set directly, since Type() takes Latin-1 text only. Both boxes are filled on every
            // pass, so nothing is left over from the entry before.
            On<QLineEdit>(s.step2, 1209)->setText(n.name);
            On<QPlainTextEdit>(s.step2, 1027)->setPlainText(n.description);
            s.Next();
            EXPECT_EQ(s.ActivePage(), s.step2);
            ASSERT_FALSE(reporter.Entries().empty());
            // Messages are converted before the comparison, because the expected texts are written
            // in UTF-8.
            EXPECT_EQ(MessageTextToUtf8(reporter.Entries().back().text), n.text);  // UTF-8
            EXPECT_EQ(reporter.Entries().back().caption, n.caption);
            EXPECT_EQ(Text(s.step2, 1209), n.name.toStdString());
            EXPECT_EQ(Text(s.step2, 1027), n.description.toStdString());
            // The name must not slip into the recode with a question mark in place of the letter
            // that can't be stored.
            EXPECT_NE(s.Recode().target.name, "Dvo?\xE1k");
            // Still on the page: the recode's labels are in force again.
            EXPECT_TRUE(s.step2->HoldsLabels());
        }
        s.reject();
    });
    // The sheet was rejected after all these refusals, so the file still has its 18 variables.
    EXPECT_EQ(F().header.NumVars(), 18);
    EXPECT_EQ(F().missingNames[0], doc.dataSet.missingNames[0]);

    // The other wizards' captions for a taken name.
    FromTask<RankSheet>(RecodeTaskDlg::kRank, [&](RankSheet& s) {
        Type(s.step1, 1016, "FROST");
        s.Next();
        Type(s.step2, 1209, "AREA");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.step2);
        EXPECT_EQ(reporter.Entries().back().caption, kRankCaption);
        s.reject();
    });
    FromTask<RateSheet>(RecodeTaskDlg::kRate, [&](RateSheet& s) {
        Type(s.numerator, 1016, "POP75");
        s.Next();
        Type(s.denominator, 1016, "AREA");
        s.Next();
        // The second Next passes the multiplier page unchanged and reaches the naming page.
        s.Next();
        Type(s.naming, 1209, "AREA");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.naming);
        EXPECT_EQ(reporter.Entries().back().text, kNameTakenMessage);
        // The rate wizard shows the general recode caption here, unlike the rank and z-score
        // wizards, which have captions of their own.
        EXPECT_EQ(reporter.Entries().back().caption, kRecodeCaption);
        s.reject();
    });
    EXPECT_EQ(F().header.NumVars(), 18);

    // A precision variable (made by a custom recode) is refused by every guided wizard.
    RecodeInfo custom;
    custom.SetKind(kRecodeCustom);
    custom.Payload<CustomRecodeInfo>()->statement = StatementForStore("\"INCOME\" * 2");
    custom.Payload<CustomRecodeInfo>()->lineCount = 1;
    custom.insertVariable = 1;
    custom.saveRecode = 1;
    custom.targetVar = 19;
    custom.target.name = "PREC";
    custom.target.record.kind = static_cast<std::int32_t>(StorageKind::Float64);
    custom.target.record.rangeCheck = -1;
    CaseMatrix chosen;
    chosen.Clear();
    // The recode keeps a pointer to the selection, so `chosen` has to live until the commit is
    // done.
    custom.selection = &chosen;
    SystemRecodeClock clock;
    // Compiling comes before the commit and reports success as 0, whereas the commit reports it as
    // 1.
    ASSERT_EQ(CompileCustomRecode(F(), custom, chosen, true, clock), 0);
    ASSERT_EQ(CommitRecode(F(), custom, chosen), 1);
    // Makes sure the variable really is of double precision; otherwise the refusals below would be
    // tested on the wrong kind of source.
    ASSERT_EQ(Record(19).kind, static_cast<std::int32_t>(StorageKind::Float64));
    reporter.Clear();
    FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
        Type(s.step1, 1016, "PREC");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.step1);
        EXPECT_EQ(reporter.Last(), kPrecisionSourceMessage);
        s.reject();
    });
    FromTask<RankSheet>(RecodeTaskDlg::kRank, [&](RankSheet& s) {
        Type(s.step1, 1016, "PREC");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.step1);
        EXPECT_EQ(reporter.Last(), kPrecisionSourceMessage);
        s.reject();
    });
    // The rate wizard checks its source already on the numerator page, before a denominator is
    // asked for.
    FromTask<RateSheet>(RecodeTaskDlg::kRate, [&](RateSheet& s) {
        Type(s.numerator, 1016, "PREC");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.numerator);
        EXPECT_EQ(reporter.Last(), kPrecisionSourceMessage);
        s.reject();
    });
    // 19 counts the precision variable itself; none of the three refused wizards added another.
    EXPECT_EQ(F().header.NumVars(), 19);
}

// ---------------------------------------------------------------------------------------------
// Editing stored recodes

// Keys go where the focus is, as a keyboard user's do; posted focus moves are delivered.
void Key(QDialog& d, Qt::Key key) {
    // Without a focus widget the key goes to the dialog itself. Events are processed after the
    // key, not before, so that the next key finds the focus where this one moved it.
    QWidget* w = d.focusWidget();
    QTest::keyClick(w ? w : &d, key);
    QCoreApplication::processEvents();
}
void Keys(QDialog& d, const char* text) {
    QWidget* w = d.focusWidget();
    QTest::keyClicks(w ? w : &d, QString::fromLatin1(text));
}

// A z-score made with the keyboard alone: Return takes the typed source and goes on, a refused
// name keeps the page, and Return on the last page finishes, wherever the focus was left; Cancel
// there asks before the finished recode is lost.
TEST_F(GuidedWizardTest, TheKeyboardAloneFinishesAWizardAndCancelAsksFirst) {
    OpenSample("STATES.tb4");
    struct Case {
        const char* name;
        bool focusCancel;  // the focus left on Cancel before the last Return
        bool answerNo;     // Escape first, the question answered No
    };
    // The first pass is the plain path; the second adds both detours, the question answered No and
    // the focus left on Cancel.
    const Case cases[] = {{"ZAREA", false, false}, {"ZAREA2", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int v = F().header.NumVars() + 1;
        reporter.Clear();
        FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
            s.activateWindow();
            // Focus is given to an active window, so keys sent before activation could miss the
            // source box.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
            Keys(s, "AREA");
            Key(s, Qt::Key_Return);  // the source is taken ...
            Key(s, Qt::Key_Return);  // ... and Next pressed
            ASSERT_EQ(s.ActivePage(), s.step2) << reporter.Last();
            Key(s, Qt::Key_Return);  // no name yet: refused, the page stays
            EXPECT_EQ(reporter.Last(), kMustNameMessage);
            ASSERT_EQ(s.ActivePage(), s.step2);
            // Typed without choosing a box: after the refusal the focus must be in the name box,
            // or the name would be lost and the next Return refused again.
            Keys(s, c.name);
            Key(s, Qt::Key_Return);
            ASSERT_EQ(s.ActivePage(), s.end);
            if (c.answerNo) {
                // The answer has to be queued before the key, because the question is asked and
                // answered while the key is being handled.
                reporter.Script({MsgAnswer::No});
                Key(s, Qt::Key_Escape);
                EXPECT_EQ(reporter.Last(), kWizardDiscardQuestion);
                ASSERT_EQ(s.ActivePage(), s.end);
                EXPECT_TRUE(s.isVisible());
            }
            if (c.focusCancel) {
                auto* cancel = ControlAs<QPushButton>(&s, kIdCancel);
                ASSERT_NE(cancel, nullptr);
                // Return on a focused button would normally press that button; here it must still
                // finish the wizard, as the Accepted result below demands.
                cancel->setFocus();
            }
            Key(s, Qt::Key_Return);
            EXPECT_EQ(s.result(), QDialog::Accepted);
        });
        ASSERT_EQ(F().header.NumVars(), v) << reporter.Last();
        EXPECT_EQ(Var(c.name), v);
        EXPECT_EQ(Record(v).recodeKind, 6);
    }
    // Cancel on the last page answered Yes: nothing is added.
    const int vars = F().header.NumVars();
    // Taken after the two finished z-scores, so the comparison at the end covers the discarded
    // wizard alone.
    const std::vector<std::uint8_t> before = Bytes();
    FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
        Type(s.step1, 1016, "AREA");
        s.Next();
        Type(s.step2, 1209, "ZGONE");
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.end);
        reporter.Script({MsgAnswer::Yes});
        ControlAs<QPushButton>(&s, kIdCancel)->click();
        EXPECT_EQ(reporter.Last(), kWizardDiscardQuestion);
        EXPECT_EQ(s.result(), QDialog::Rejected);
    });
    EXPECT_EQ(F().header.NumVars(), vars);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(GuidedWizardTest, EditingShowsTheStoredRecodeAndCancelChangesNothing) {
    OpenSample("STATES.tb4");
    FromTask<ZscoreSheet>(RecodeTaskDlg::kTransform, [&](ZscoreSheet& s) {
        // With 18 variables in the file the three wizards make 19 (square), 20 (percentile) and 21
        // (rate); the edits below use these numbers.
        Transform(s, "AREA", 3, "AREASQ", "0");
    });
    FromTask<RankSheet>(RecodeTaskDlg::kRank, [&](RankSheet& s) {
        Type(s.step1, 1016, "FROST");
        On<QRadioButton>(s.step1, 1163)->click();
        s.Next();
        Type(s.step2, 1209, "PCT");
        s.Next();
        s.Finish();
    });
    FromTask<RateSheet>(RecodeTaskDlg::kRate, [&](RateSheet& s) {
        Type(s.numerator, 1016, "POP75");
        s.Next();
        Type(s.denominator, 1016, "AREA");
        s.Next();
        // Spin 2 means a multiplier of 100; the edit below must show 2 again.
        s.multiplier->Exponent()->setValue(2);
        s.Next();
        Type(s.naming, 1209, "DENS");
        s.Next();
        s.Finish();
    });
    ASSERT_EQ(F().header.NumVars(), 21);
    std::string rateDescription;
    {
        std::string d;
        // Kept as stored, to check that editing the rate shows this text unchanged.
        GetVarDescriptionRaw(F(), 21, d);
        rateDescription = d;
    }
    // Taken once all three recodes are committed, so any difference later comes from the cancelled
    // edits.
    const std::vector<std::uint8_t> before = Bytes();

    Edit<ZscoreSheet>(19, RunTransformWizard, [&](ZscoreSheet& s) {
        EXPECT_EQ(Text(s.step1, 1016), "AREA");
        EXPECT_TRUE(On<QRadioButton>(s.step1, 1163)->isChecked());
        // A source not before the target is refused.
        Type(s.step1, 1016, "19");
        s.Next();
        EXPECT_EQ(s.ActivePage(), s.step1);
        EXPECT_EQ(reporter.Last(), kSourceAfterTargetMessage);
        Type(s.step1, 1016, "AREA");
        s.Next();
        ASSERT_EQ(s.ActivePage(), s.step2);
        EXPECT_EQ(Text(s.step2, 1209), "AREASQ");
        EXPECT_EQ(Text(s.step2, 1027), "Square of AREA ");
        EXPECT_EQ(Text(s.step2, 1303), "0");
        s.reject();
    });
    Edit<RankSheet>(20, RunRankWizard, [&](RankSheet& s) {
        EXPECT_EQ(Text(s.step1, 1016), "FROST");
        EXPECT_TRUE(On<QRadioButton>(s.step1, 1163)->isChecked());
        // A percentile has no tie rule, so neither radio may appear chosen, though both had a
        // place in the rank styles.
        EXPECT_FALSE(On<QRadioButton>(s.step1, 1165)->isChecked());
        EXPECT_FALSE(On<QRadioButton>(s.step1, 1166)->isChecked());
        EXPECT_FALSE(On<QRadioButton>(s.step1, 1165)->isEnabled());
        s.Next();
        EXPECT_EQ(Text(s.step2, 1209), "PCT");
        EXPECT_EQ(Text(s.step2, 1027), "Percentile based on FROST from low to high.");
        s.reject();
    });
    Edit<RateSheet>(21, RunRateWizard, [&](RateSheet& s) {
        EXPECT_EQ(Text(s.numerator, 1016), "POP75");
        s.Next();
        EXPECT_EQ(Text(s.denominator, 1016), "AREA");
        s.Next();
        EXPECT_EQ(s.multiplier->Exponent()->value(), 2);
        s.Next();
        EXPECT_EQ(Text(s.naming, 1209), "DENS");
        EXPECT_EQ(Text(s.naming, 1027), rateDescription);
        s.reject();
    });
    // Each of the three sheets was opened, paged through and rejected; not one byte of the working
    // file may differ.
    EXPECT_EQ(Bytes(), before);

    // A percentile edited to a rank style has its ties averaged.
    Edit<RankSheet>(20, RunRankWizard, [&](RankSheet& s) {
        // 1161 is style 0, the rank from low to high. No tie radio is clicked, so the rule that
        // gets stored is the one the wizard supplies itself.
        On<QRadioButton>(s.step1, 1161)->click();
        EXPECT_TRUE(On<QRadioButton>(s.step1, 1165)->isEnabled());
        s.Next();
        s.Next();
        s.Finish();
    });
    RecodeInfo stored;
    RecodeEngine engine;
    // Read back under the same number, 20: the edit replaced the recode in place, and the column
    // check below shows that the values were computed anew.
    ASSERT_EQ(engine.GetRecode(F(), stored, 20, false), 1);
    EXPECT_EQ(stored.Payload<RankRecodeInfo>()->style, 0);
    EXPECT_EQ(stored.Payload<RankRecodeInfo>()->ties, 0);
    ExpectColumn(20, ReferenceCsv("recode/wizards", "guided_states.csv"), "rank_low_avg", 2);
}

TEST_F(GuidedWizardTest, EditingATimeRecodeHidesTheSaveQuestion) {
    OpenSample("HISTORY.tb4");
    std::vector<double> preview;
    std::string description;
    FromTask<TimeRecodeSheet>(RecodeTaskDlg::kTime, [&](TimeRecodeSheet& s) {
        TimeSteps(s, {6, -2, "LAGM2", "", 0, ""}, "NILE", preview, description);
        s.Finish();
    });
    // The new variable is appended, so the number of variables is also its number.
    const int v = F().header.NumVars();
    const std::vector<std::uint8_t> before = Bytes();
    Edit<TimeRecodeSheet>(v, RunTimeWizard, [&](TimeRecodeSheet& s) {
        // Style, lag and source must all come back from the stored recode; the lag of -2 shows
        // that the sign is kept as well.
        EXPECT_TRUE(s.step1->Style(6)->isChecked());
        EXPECT_EQ(s.step1->Lag()->value(), -2);
        EXPECT_EQ(Text(s.step1, 1016), "NILE");
        s.Next();
        EXPECT_EQ(Text(s.step2, 1209), "LAGM2");
        EXPECT_EQ(Text(s.step2, 1027), "Variable created using lag (-2) of NILE");
        s.Next();
        // The question whether to save is put for a new time recode; this one is stored already,
        // so the group is hidden and the page has a closing text of its own.
        EXPECT_FALSE(On<QGroupBox>(s.end, 1356)->isVisible());
        EXPECT_EQ(Text(s.end, 1260), kTimeEditEndText);
        s.reject();
    });
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace tb::test
