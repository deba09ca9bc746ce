// The typology and sum wizards opened by their buttons in the RECODE TASK dialog of a document,
// their variables picked through Search and "->" on the search result, Full List again, and
// the committed variables against data/typology_expected.py and data/sum_expected.R.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "FourBitCopy.h"
#include "app/TaskFactory.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "dialogs/VarSearchHook.h"
#include "grid/LabelGrid.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeEngine.h"
#include "recode/wizards/RecodeTask.h"
#include "recode/wizards/SumSheet.h"
#include "recode/wizards/TypeSheet.h"
#include "recode/wizards/WizardVarList.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

// The search finds the variables whose names hold `part`, in variable order.
class ScopedNameSearch {
public:
    explicit ScopedNameSearch(std::string part) {
        SetVarSearchDialog([part](VarSelection& b, TextControl* caption, QWidget*) {
            std::vector<std::int16_t> found;
            for (int v = 1; v <= b.NumVars(); ++v)
                if (b.VarName(v).find(part) != std::string::npos)
                    found.push_back(static_cast<std::int16_t>(v - 1));
            b.ApplySearch(found, caption);
            return true;
        });
    }
    ~ScopedNameSearch() { SetVarSearchDialog(nullptr); }
};

std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

class RecodeTaskButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetTaskFactory(MakeTask);
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        doc.dataFolder = dir.Path();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(1280, 800);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    // A copy of the sample, prepared by `prepare` on the file before the document opens it.
    void Open(const char* sample, const std::function<void(DataSetFile&)>& prepare = {}) {
        const auto path = dir / sample;
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path);
        if (prepare) {
            DataSetFile f;
            ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
            ASSERT_EQ(f.ReadHeader(), 0);
            ASSERT_EQ(f.LoadNameCache(), 0);
            prepare(f);
        }
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        reporter.Clear();
    }
    // Presses `button` of a RECODE TASK dialog; the sheet of type S goes to `drive`. Returns
    // the number the dialog then offers for the next new variable.
    template <class S>
    int Press(int button, const std::function<void(S&)>& drive) {
        CaseMatrix chosen;
        chosen.Clear();
        RecodeTaskDlg task(doc, chosen);
        bool driven = false;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            auto* sheet = dynamic_cast<S*>(&d);
            if (!sheet) return int(QDialog::Rejected);
            driven = true;
            sheet->show();
            drive(*sheet);
            const int result = sheet->result();
            sheet->hide();
            return result;
        });
        EXPECT_TRUE(task.Button(button)->isEnabled());
        task.Button(button)->click();
        EXPECT_TRUE(driven);
        return task.Control<QLineEdit>(RecodeTaskDlg::kNewVar)->text().toInt();
    }
    std::vector<double> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
        std::vector<double> out(static_cast<std::size_t>(doc.dataSet.header.NumCases()));
        EXPECT_EQ(GetCase(doc.dataSet, info, 1, doc.dataSet.header.NumCases(), out), 1);
        return out;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(RecodeTaskButtonsTest, TypologyButtonPicksThroughSearchAndAddsTheVariable) {
    Open("TITANIC.tb4", [](DataSetFile& f) {
        ASSERT_GT(AddFourBitCopy(f, "SEX", "SEX4", 1, 2), 0);
        ASSERT_GT(AddFourBitCopy(f, "AGE", "AGE4", 1, 2), 0);
    });
    const int vars = doc.dataSet.header.NumVars();
    ScopedNameSearch search("4");
    const int next = Press<TypeSheet>(RecodeTaskDlg::kTypology, [&](TypeSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.step1);
        sheet.step1->name->setText("PERSON");
        const char* names[] = {"Man", "Woman", "Child"};
        for (int j = 1; j <= 3; ++j) sheet.step1->categories->SetCellText(1, j, names[j - 1]);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step2);
        WizardVarList* list = sheet.step2->variables;
        EXPECT_EQ(list->list->count(), vars);
        EXPECT_TRUE(list->search->isEnabled());
        EXPECT_FALSE(list->fullList->isEnabled());
        list->search->click();
        EXPECT_EQ(Items(list->list), (std::vector<std::string>{CFormat("%2d) SEX4", vars - 1),
                                                               CFormat("%2d) AGE4", vars)}));
        EXPECT_EQ(list->caption->text(), "Search: 2 matches");
        EXPECT_FALSE(list->search->isEnabled());
        EXPECT_TRUE(list->fullList->isEnabled());
        list->list->setCurrentRow(0);
        ControlAs<QPushButton>(sheet.step2, 1028)->click();
        list->list->setCurrentRow(1);
        ControlAs<QPushButton>(sheet.step2, 1029)->click();
        EXPECT_EQ(sheet.step2->entries[0]->text(), "SEX4");
        EXPECT_EQ(sheet.step2->entries[1]->text(), "AGE4");
        list->fullList->click();
        EXPECT_EQ(list->list->count(), vars);
        EXPECT_EQ(list->caption->text(), "Variables");
        EXPECT_TRUE(list->search->isEnabled());
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step3);
        TypologyGrid* grid = sheet.step3->grid;
        ASSERT_EQ(grid->GetNumberRows(), 9);
        for (int key : {'3', '1', ' ', '3', '2'}) QTest::keyClick(grid, static_cast<char>(key));
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step4);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    ASSERT_EQ(doc.dataSet.header.NumVars(), vars + 1) << reporter.Last();
    EXPECT_EQ(next, vars + 2);
    EXPECT_TRUE(doc.IsModified());
    const int target = vars + 1;
    EXPECT_EQ(FindVarInNameCache(doc.dataSet, "PERSON", false), target);
    const std::vector<double> got = Values(target);
    ReferenceCsv counts("recode/wizards", "typology_expected.csv");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(std::count(got.begin(), got.end(), k), counts.Quantity("count_" + std::to_string(k)))
            << k;
    RecodeEngine engine;
    RecodeInfo stored;
    ASSERT_EQ(engine.GetRecode(doc.dataSet, stored, target, false), 1);
    EXPECT_THAT(stored.Payload<TypologyRecodeInfo>()->codes,
                ElementsAre(3, 1, -1, 3, 2, -1, -1, -1, -1));
}

TEST_F(RecodeTaskButtonsTest, SumButtonAddsTheSearchResultAndCommitsTheSum) {
    Open("STATES.tb4");
    // MURDER73, ASSAULT73 and RAPE73 hold "73"; HS_GRAD is picked from the full list.
    ScopedNameSearch search("73");
    std::string alpha;
    const int next = Press<SumSheet>(RecodeTaskDlg::kSum, [&](SumSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.style);
        sheet.style->styles[0]->click();
        sheet.style->rules[0]->click();
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.itemsPage);
        WizardVarList* list = sheet.itemsPage->variables;
        EXPECT_EQ(list->list->count(), 18);
        list->search->click();
        ASSERT_EQ(list->list->count(), 4);  // MURDER73, ASSAULT73, URBANPOP73, RAPE73
        EXPECT_FALSE(list->search->isEnabled());
        for (int row : {0, 1, 3}) list->list->item(row)->setSelected(true);
        ControlAs<QPushButton>(sheet.itemsPage, 1028)->click();
        EXPECT_EQ(sheet.itemsPage->numbers->text(), "13-14,16");
        list->fullList->click();
        EXPECT_EQ(list->list->count(), 18);
        list->list->clearSelection();
        list->list->setCurrentRow(9);  // HS_GRAD
        emit list->list->itemDoubleClicked(list->list->item(9));
        EXPECT_EQ(sheet.itemsPage->numbers->text(), "13-14,16,10");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.correlations);
        alpha = sheet.correlations->alphaText->text().toStdString();
        sheet.correlations->list->setCurrentRow(3);
        ControlAs<QPushButton>(sheet.correlations, 1289)->click();  // HS_GRAD flipped
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.naming);
        sheet.naming->name->setText("CRIME");
        auto* decimals = ControlAs<QLineEdit>(sheet.naming, 1303);
        decimals->setText("2");
        emit decimals->editingFinished();
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    ReferenceCsv reference("recode/wizards", "sum_expected.csv");
    EXPECT_EQ(alpha, CFormat("Cronbach's alpha is %.2f (listwise deletion). There are 0 missing cases.",
                             reference.Lookup({{"set", "states_rule0"}, {"quantity", "alpha_plain"}})));
    ASSERT_EQ(doc.dataSet.header.NumVars(), 19) << reporter.Last();
    EXPECT_EQ(next, 20);
    EXPECT_EQ(FindVarInNameCache(doc.dataSet, "CRIME", false), 19);
    ReferenceCsv values("recode/wizards", "sum_values.csv");
    std::vector<float> want;  // the sum of style 0 under missing rule 0, HS_GRAD reversed
    for (int row = 0; row < values.Rows(); ++row)
        if (values.Text(row, "set") == "states" && values.Text(row, "style") == "0" &&
            values.Text(row, "rule") == "0")
            want.push_back(values.CaseValue(row, "value"));
    const std::vector<double> got = Values(19);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t c = 0; c < got.size(); ++c) EXPECT_NEAR(got[c], want[c], 0.0051) << c + 1;
}

}  // namespace
}  // namespace tb::test
