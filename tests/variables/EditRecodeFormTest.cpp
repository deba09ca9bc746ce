// "Edit Recode" of the define-variables form on STATES holding a custom recode (CRIMES =
// V13 + V14), a sum recode (CRIME, made by the sum wizard) and a labelled 4-bit copy of
// DIVISION (DIV4): each opens its own wizard with
// what was stored, Cancel leaves the working copy byte-identical and the form as it was, Finish
// stores the edit, and "Remove recode" keeps the values. Expected values:
// data/edit_recode_reference.py and recode/wizards/data/sum_expected.R.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../recode/wizards/FourBitCopy.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "grid/LabelGrid.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeLanguage.h"
#include "recode/collapse/CollapseRangeSheet.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/SumSheet.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "support/ReferenceCsv.h"
#include "variables/NewVarTask.h"
#include "variables/NewVarView.h"
#include "variables/VarEditor.h"
#include "NewVarFormFixture.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

constexpr int kEditRecode = 1302;
constexpr int kCustomVar = 19, kSumVar = 20, kCodedVar = 21, kCollapseVar = 22;

// CRIMES = V13 + V14, one decimal, as the custom wizard stores it.
void PutCustomCrimes(DataSetFile& f) {
    CaseMatrix selection;
    selection.Clear();
    RecodeInfo r;
    r.SetKind(kRecodeCustom);
    auto& c = *r.Payload<CustomRecodeInfo>();
    c.statement = "V13 + V14";  // one line: stored as typed
    c.lineCount = CountRecodeLines(c.statement);
    r.target.record.kind = static_cast<int>(StorageKind::Float32);
    r.target.record.width = 1;
    r.target.record.minimum = 0;
    r.target.record.maximum = 1000;
    r.target.record.rangeCheck = 1;
    r.targetVar = f.header.NumVars() + 1;
    r.insertVariable = 1;
    r.saveRecode = 1;
    r.target.name = "CRIMES";
    r.target.description = "Murders and assaults";
    r.target.record.number = r.targetVar;
    r.selection = &selection;
    SystemRecodeClock clock;
    ASSERT_EQ(CompileCustomRecode(f, r, selection, false, clock), 0);
    ASSERT_EQ(CommitRecode(f, r, selection), 1);
}

// CRIME: the sum of MURDER73, ASSAULT73, RAPE73 and HS_GRAD reversed, two decimals.
void PutSumCrime(DataSetFile& f) {
    RecodeEngine engine;
    RecodeOutputBlock block;
    RecodeCaseTables tables;
    ASSERT_EQ(engine.LoadCaseTables(block, f, tables), 1);
    CaseMatrix selection;
    selection.Clear();
    RecodeInfo r;
    r.insertVariable = 1;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* sheet = dynamic_cast<SumSheet*>(&d);
        if (!sheet) return QDialog::Rejected;
        sheet->show();
        sheet->style->styles[0]->click();
        sheet->style->rules[0]->click();
        sheet->Next();
        sheet->itemsPage->numbers->setText("13-14,16,10");
        emit sheet->itemsPage->numbers->textEdited(sheet->itemsPage->numbers->text());
        sheet->Next();
        sheet->correlations->list->setCurrentRow(3);
        ControlAs<QPushButton>(sheet->correlations, 1289)->click();
        sheet->Next();
        sheet->naming->name->setText("CRIME");
        auto* decimals = ControlAs<QLineEdit>(sheet->naming, 1303);
        decimals->setText("2");
        emit decimals->editingFinished();
        sheet->Next();
        sheet->Finish();
        const int result = sheet->result();
        sheet->hide();
        return result;
    });
    bool committed = false;
    RunSumWizard(f, r, block, selection, f.header.NumVars() + 1, nullptr, nullptr, &committed);
    ASSERT_TRUE(committed);
}

// MURDCAT: MURDER73 collapsed into 1 "low" = 0-4.9, 2 = 5-9.9, 3 "high" = 10-15, its recode
// kept as a converted old-version file keeps it.
void PutCollapsedMurder(DataSetFile& f) {
    CaseMatrix selection;
    selection.Clear();
    ASSERT_EQ(GetVarInfo(f, selection.vars[1], 13), 0);
    selection.listed = 1;
    RecodeInfo r;
    r.SetKind(kRecodeCollapse);
    r.Payload<CollapseRecodeInfo>()->ranges = {{1, 0, 4.9f}, {2, 5, 9.9f}, {3, 10, 15}};
    VarRecord& rec = r.target.record;
    rec.kind = static_cast<int>(StorageKind::Code4);
    rec.minimum = 1;
    rec.maximum = 3;
    rec.numCategories = 3;
    rec.rangeCheck = 1;
    rec.hasLabels = 1;
    r.target.name = "MURDCAT";
    r.target.description = "Murders in three classes";
    r.target.AddLabel(1, "low       ");
    r.target.AddLabel(3, "high      ");
    r.targetVar = f.header.NumVars() + 1;
    rec.number = r.targetVar;
    r.insertVariable = 1;
    r.saveRecode = 1;
    r.sources = {13};
    r.wizardVars = {13};
    r.selection = &selection;
    ASSERT_EQ(CommitRecode(f, r, selection), 1);
}

class EditRecodeFormTest : public NewVarFormTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data);
        {
            DataSetFile f;
            ASSERT_TRUE(f.file.Open(data, BinFile::Mode::ReadWrite));
            ASSERT_EQ(f.ReadHeader(), 0);
            ASSERT_EQ(f.LoadNameCache(), 0);
            PutCustomCrimes(f);
            PutSumCrime(f);
            ASSERT_EQ(AddFourBitCopy(f, "DIVISION", "DIV4", 1, 9), kCodedVar);
            MoreVariables(f);
        }
        OpenForm(data);
    }
    virtual void MoreVariables(DataSetFile&) {}
    std::vector<std::uint8_t> Bytes() {
        std::ifstream in(doc.dataSet.workFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<double> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
        std::vector<double> out(static_cast<std::size_t>(doc.dataSet.header.NumCases()));
        EXPECT_EQ(GetCase(doc.dataSet, info, 1, doc.dataSet.header.NumCases(), out), 1);
        return out;
    }
    RecodeInfo Stored(int v) {
        RecodeEngine engine;
        RecodeInfo r;
        engine.GetRecode(doc.dataSet, r, v, false);
        return r;
    }
    // Presses Edit Recode; the dialog takes `choice` (1161 edit, 1162 remove) and OK, and the
    // wizard of type S, when it opens, goes to `drive`.
    template <class S>
    void EditRecode(int choice, const std::function<void(S&)>& drive) {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* dlg = dynamic_cast<EditRecodeDlg*>(&d)) {
                auto* radio = dlg->Control<QRadioButton>(choice);
                EXPECT_TRUE(radio->isEnabled());
                radio->click();
                dlg->Button(kIdOk)->click();
                return dlg->result();
            }
            auto* sheet = dynamic_cast<S*>(&d);
            EXPECT_NE(sheet, nullptr);
            if (!sheet) return QDialog::Rejected;
            ++wizards;
            sheet->show();
            drive(*sheet);
            const int result = sheet->result();
            sheet->hide();
            return result;
        });
        ASSERT_TRUE(view->Control(kEditRecode)->isEnabled());
        QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(kEditRecode)), Qt::LeftButton);
    }
    std::string Name() { return qobject_cast<QLineEdit*>(view->Control(1050))->text().toStdString(); }

    int wizards = 0;
    ReferenceCsv reference{"variables", "edit_recode_reference.csv"};
};

std::string Statement(CCustomSheet& sheet) {
    return ControlAs<QPlainTextEdit>(sheet.numeric, 1344)->toPlainText().toStdString();
}

TEST_F(EditRecodeFormTest, EditRecodeInformationReopensTheCustomWizardAndCancelChangesNothing) {
    view->OnVariableNumber(kCustomVar);
    ASSERT_EQ(Name(), "CRIMES");
    const std::vector<std::uint8_t> before = Bytes();
    std::string shown;
    EditRecode<CCustomSheet>(1161, [&](CCustomSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.step1);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.numeric);
        shown = Statement(sheet);
        ControlAs<QPlainTextEdit>(sheet.numeric, 1344)->setPlainText("V13 * 3");
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(shown, "V13 + V14");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Name(), "CRIMES");
    EXPECT_EQ(view->Editor()->saved.recodeKind, kRecodeCustom);
    EXPECT_TRUE(view->Control(kEditRecode)->isEnabled());
    EXPECT_FALSE(doc.IsModified());

    // Again, the statement changed and finished: the values and links follow.
    EditRecode<CCustomSheet>(1161, [&](CCustomSheet& sheet) {
        sheet.Next();
        EXPECT_EQ(Statement(sheet), "V13 + V14");
        ControlAs<QPlainTextEdit>(sheet.numeric, 1344)->setPlainText("V13 * 2");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    EXPECT_EQ(doc.dataSet.header.NumVars(), kCodedVar);
    EXPECT_EQ(Name(), "CRIMES");
    const std::vector<double> got = Values(kCustomVar);
    for (int c = 0; c < 50; ++c)
        EXPECT_NEAR(got[static_cast<std::size_t>(c)], reference.Number(c, "double"), 0.051) << c + 1;
    EXPECT_THAT(Stored(kCustomVar).sources, ElementsAre(13));
    RecodeEngine engine;
    RecodeInfo assault;
    engine.GetRecode(doc.dataSet, assault, 14, true);
    EXPECT_THAT(assault.dependents, ElementsAre(kSumVar));  // CRIMES no longer reads it
}

TEST_F(EditRecodeFormTest, TheSumWizardOpensFromTheFormWithItsStyleAndItems) {
    view->OnVariableNumber(kSumVar);
    ASSERT_EQ(Name(), "CRIME");
    const std::vector<std::uint8_t> before = Bytes();
    EditRecode<SumSheet>(1161, [&](SumSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.style);
        EXPECT_TRUE(sheet.style->styles[0]->isChecked());
        sheet.Next();
        EXPECT_EQ(sheet.itemsPage->items->count(), 4);
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Name(), "CRIME");

    // The average instead of the sum.
    EditRecode<SumSheet>(1161, [&](SumSheet& sheet) {
        sheet.style->styles[1]->click();
        sheet.Next();
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.correlations);
        sheet.Next();
        EXPECT_EQ(sheet.naming->name->text(), "CRIME");
        sheet.Next();
        sheet.Finish();
    });
    EXPECT_EQ(doc.dataSet.header.NumVars(), kCodedVar);
    const RecodeInfo stored = Stored(kSumVar);
    ASSERT_NE(stored.Payload<SumRecodeInfo>(), nullptr);
    EXPECT_EQ(stored.Payload<SumRecodeInfo>()->style, 1);
    ReferenceCsv values("recode/wizards", "sum_values.csv");
    std::vector<float> want;
    for (int row = 0; row < values.Rows(); ++row)
        if (values.Text(row, "set") == "states" && values.Text(row, "style") == "1" &&
            values.Text(row, "rule") == "0")
            want.push_back(values.CaseValue(row, "value"));
    const std::vector<double> got = Values(kSumVar);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t c = 0; c < got.size(); ++c) EXPECT_NEAR(got[c], want[c], 0.0051) << c + 1;
}

TEST_F(EditRecodeFormTest, RemoveRecodeFromTheFormKeepsTheValues) {
    view->OnVariableNumber(kCustomVar);
    EditRecode<CCustomSheet>(1162, [&](CCustomSheet&) { ADD_FAILURE() << "no wizard"; });
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(view->Editor()->saved.recodeKind, 0);
    EXPECT_FALSE(view->Control(kEditRecode)->isEnabled());
    EXPECT_EQ(Stored(kCustomVar).Kind(), 0);
    const std::vector<double> got = Values(kCustomVar);
    for (int c = 0; c < 50; ++c)
        EXPECT_NEAR(got[static_cast<std::size_t>(c)], reference.Number(c, "sum"), 0.051) << c + 1;
}

// A label typed in the grid of a recoded variable is written before its recode is removed or
// its wizard opens: neither path, nor a cancelled wizard, loses it.
TEST_F(EditRecodeFormTest, ALabelTypedBeforeEditRecodeIsKept) {
    for (int choice : {1161, 1162}) {
        SCOPED_TRACE(choice);
        view->OnVariableNumber(kCodedVar);
        ASSERT_EQ(Name(), "DIV4");
        LabelGrid* grid = view->Grid();
        ASSERT_EQ(grid->GetNumberRows(), 9);
        grid->GotoCell(1, 8);
        ASSERT_EQ(grid->StartEdit(), 0);
        grid->Editor()->setText(choice == 1161 ? "Pac Coast" : "Pacific");
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(view->Editor()->labelsChanged);
        EditRecode<CCustomSheet>(choice, [&](CCustomSheet& sheet) {
            ControlAs<QPushButton>(&sheet, kIdCancel)->click();
        });
        EXPECT_FALSE(view->Editor()->labelsChanged);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(doc.dataSet, info, kCodedVar), 0);
        std::vector<std::string> labels;
        std::vector<float> values;
        GetCategoryLabelListV4(doc.dataSet, info, labels, values);
        ASSERT_EQ(labels.size(), 9u);
        EXPECT_EQ(labels[8], choice == 1161 ? "Pac Coast" : "Pacific");
        EXPECT_EQ(labels[0], "New Eng");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(view->Editor()->saved.recodeKind, choice == 1161 ? kRecodeCustom : 0);
    }
    EXPECT_EQ(wizards, 1);
}

// A stored collapse reopens the Collapse By Range sheet on its ranges and labels; Cancel leaves
// the working copy byte-identical; an edited table is stored with its record kept for the next
// edit, and the values follow it. Expected values: data/collapse_edit_reference.py.
class EditCollapseFormTest : public EditRecodeFormTest {
protected:
    void MoreVariables(DataSetFile& f) override { PutCollapsedMurder(f); }
    void ExpectValues(const std::string& column) {
        const ReferenceCsv expected("variables", "collapse_edit_reference.csv");
        const std::vector<float> want = expected.CaseColumn(column);
        const std::vector<double> got = Values(kCollapseVar);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t c = 0; c < got.size(); ++c)
            EXPECT_EQ(static_cast<float>(got[c]), want[c]) << c + 1;
    }
};

using GridRows = std::vector<std::vector<std::string>>;

GridRows FirstRows(QTableWidget* grid, int rows) {
    GridRows out;
    for (int r = 0; r < rows; ++r) {
        out.emplace_back();
        for (int c = 0; c < grid->columnCount(); ++c)
            out.back().push_back(grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "");
    }
    return out;
}

TEST_F(EditCollapseFormTest, EditRecodeReopensTheCollapseByRangeSheetOnItsRanges) {
    view->OnVariableNumber(kCollapseVar);
    ASSERT_EQ(Name(), "MURDCAT");
    ASSERT_EQ(view->Editor()->saved.recodeKind, kRecodeCollapse);
    ExpectValues("stored");
    const std::vector<std::uint8_t> before = Bytes();
    GridRows shown;
    std::string name;
    EditRecode<CollapseRangeSheet>(1161, [&](CollapseRangeSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.page1);
        shown = FirstRows(sheet.page1->grid, 4);
        name = sheet.page1->name->text().toStdString();
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(shown, (GridRows{{"1", "low", "0", "4.9"},
                               {"2", "", "5", "9.9"},
                               {"3", "high", "10", "15"},
                               {"", "", "", ""}}));
    EXPECT_EQ(name, "MURDCAT");
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view->Control(kEditRecode)->isEnabled());

    // Row 2 narrowed to 5-7.9 and a fourth category "mid high" for 8-9.9.
    EditRecode<CollapseRangeSheet>(1161, [&](CollapseRangeSheet& sheet) {
        QTableWidget* grid = sheet.page1->grid;
        grid->item(1, 3)->setText("7.9");
        const char* fourth[] = {"4", "mid high", "8", "9.9"};
        for (int c = 0; c < 4; ++c) grid->setItem(3, c, new QTableWidgetItem(fourth[c]));
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.page2);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.endPage);
        sheet.Finish();
    });
    EXPECT_EQ(wizards, 2);
    EXPECT_EQ(doc.dataSet.header.NumVars(), kCollapseVar);
    EXPECT_EQ(Name(), "MURDCAT");
    ExpectValues("edited");
    const RecodeInfo stored = Stored(kCollapseVar);
    EXPECT_EQ(stored.Kind(), kRecodeCollapse);
    ASSERT_NE(stored.Payload<CollapseRecodeInfo>(), nullptr);
    EXPECT_EQ(stored.Payload<CollapseRecodeInfo>()->ranges,
              (std::vector<CollapseRange>{{1, 0, 4.9f}, {2, 5, 7.9f}, {3, 10, 15}, {4, 8, 9.9f}}));
    EXPECT_THAT(stored.sources, ElementsAre(13));
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, kCollapseVar), 0);
    EXPECT_EQ(info.maximum, 4);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(doc.dataSet, info, labels, values);
    EXPECT_THAT(values, ElementsAre(1, 3, 4));
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].substr(0, 8), "mid high");
    EXPECT_EQ(view->Editor()->saved.recodeKind, kRecodeCollapse);
    EXPECT_TRUE(view->Control(kEditRecode)->isEnabled());
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
}  // namespace tb::test
