// The import wizard driven as a user does: the pages in their order for a comma-separated and
// a fixed-field file, refusals that keep the page, the column list's error selected, Finish
// handing the data set to the document; and the program's ways in: File > Import Text Data,
// and a text file given to File > Open, the command line or a drop.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <fstream>

#include "../../app/AppFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "fileops/export/ExportDispatch.h"
#include "fileops/import/AsciiWizard.h"
#include "fileops/import/ImportedValues.h"
#include "platform/BinFile.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "shell/TaskTable.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

void WriteText(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

template <class T>
T* On(AsciiWizard& w, int id) {
    T* control = ControlAs<T>(w.ActivePage(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// A file R wrote (data/r_separators.R), as its bytes.
std::string RFile(const char* name) {
    std::ifstream in(SourceDir() / "tests/fileops/import/data" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A separator's note with the advice on the full stop after it.
std::string WithFullStopAdvice(const char* note) {
    std::string text(note);
    text.append(asciimsg::kFullStopAdvice);
    return text;
}

class AsciiWizardTest : public DocumentTest {
protected:
    int Page(AsciiWizard& w) { return w.ActivePage()->TemplateId(); }
    // Shown and active, so that keys go where a user's would.
    bool ShowActive(AsciiWizard& w) {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    void Type(AsciiWizard& w, int id, const char* text) {
        QLineEdit* edit = On<QLineEdit>(w, id);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
};

TEST_F(AsciiWizardTest, CommaSeparatedStatesThroughEveryPage) {
    const fs::path states = SourceDir() / "resources/samples/states.csv";
    AsciiWizard w(doc, NoProgress(), states);
    ASSERT_FALSE(w.Closed());
    ASSERT_EQ(Page(w), 436);
    const QString preview = On<QPlainTextEdit>(w, AsciiPage0::kPreviewId)->toPlainText();
    EXPECT_TRUE(preview.startsWith("\"NAME\",\"ABBREV\",\"REGION\""));
    EXPECT_TRUE(preview.contains("(last 10 lines)\n\"South Dakota\""));
    EXPECT_TRUE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
    EXPECT_EQ(On<QLineEdit>(w, AsciiPage0::kBeforeId)->maxLength(), 1);
    // A row count that is no number keeps the page.
    Type(w, AsciiPage0::kBeforeId, "x");
    w.Next();
    EXPECT_EQ(Page(w), 436);
    EXPECT_EQ(reporter.Entries().back().caption, "Not A Number");
    Type(w, AsciiPage0::kBeforeId, "1");
    w.Next();
    ASSERT_EQ(Page(w), 440);
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kFirstId)->text(), "18");
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kSecondId)->text(), "0");
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kMissingId)->text(), "");
    w.Next();
    ASSERT_EQ(Page(w), 439);
    EXPECT_EQ(On<QLabel>(w, AsciiPage3::kTypeId)->text(),
              "Comma-Separated / Comma-Delimited Values");
    EXPECT_EQ(On<QLabel>(w, AsciiPage3::kSummaryId)->text(),
              "Number of Variables:  18\nNumber of Cases:   -not yet known-");
    w.Back();
    EXPECT_EQ(Page(w), 440);
    w.Next();
    reporter.Clear();
    w.Finish();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(doc.dataSet.header.NumCases(), 50);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 18);
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(AsciiWizardTest, FixedFieldThroughEveryPageWithRulerAndColumnList) {
    const fs::path path = dir / "fixed.dat";
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += (i < 10 ? " " : "") + std::to_string(i) + "abc" + std::to_string(i % 3) + "\r\n";
    WriteText(path, text);
    AsciiWizard w(doc, NoProgress(), path);
    ASSERT_EQ(Page(w), 436);
    EXPECT_TRUE(On<QRadioButton>(w, AsciiPage0::kFixedId)->isChecked());
    w.Next();
    ASSERT_EQ(Page(w), 437);
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kFirstId)->text(), "6");
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kSecondId)->text(), "12");
    Type(w, AsciiCountsPage::kMissingId, "2");
    w.Next();
    ASSERT_EQ(Page(w), 438);
    EXPECT_EQ(On<QLabel>(w, AsciiPage2F::kRowsLabelId)->text(),
              "ASCII Text File:  First 10 data rows");
    const QStringList ruler =
        On<QPlainTextEdit>(w, AsciiPage2F::kRulerId)->toPlainText().split('\n');
    ASSERT_EQ(ruler.size(), 12);
    EXPECT_EQ(ruler[0], "      ");
    EXPECT_EQ(ruler[1], "1+3+5+");
    EXPECT_EQ(ruler[2], " 1abc1");
    EXPECT_TRUE(On<QPlainTextEdit>(w, AsciiPage2F::kRulerId)->font().fixedPitch());
    // Auto-Fill, with its note.
    QTest::mouseClick(On<QPushButton>(w, AsciiPage2F::kAutoFillId), Qt::LeftButton);
    auto* list = On<QPlainTextEdit>(w, AsciiPage2F::kListId);
    EXPECT_EQ(list->toPlainText(), "1,2,3,4,5,6");
    EXPECT_EQ(reporter.Last(), asciimsg::kAutoFillNote);
    // An error selects where the list went wrong and keeps the page.
    list->setPlainText("1-2,A3-5;6");
    w.Next();
    EXPECT_EQ(Page(w), 438);
    EXPECT_EQ(list->textCursor().selectionStart(), 8);
    EXPECT_EQ(list->textCursor().selectedText(), ";");
    list->setPlainText("1-2,\nA3-5,6");
    w.Next();
    ASSERT_EQ(Page(w), 439);
    EXPECT_EQ(On<QLabel>(w, AsciiPage3::kSummaryId)->text(),
              "Number of Variables:  3\nNumber of Cases:   12\nColumns per Case:  6");
    w.Back();
    EXPECT_EQ(Page(w), 438);
    w.Next();
    w.Finish();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(doc.dataSet.header.NumCases(), 12);
    std::string name;
    GetVarName(doc.dataSet, 2, name);
    EXPECT_EQ(name, "V2c3");
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, 3), 0);
    std::vector<float> v(12);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 12, v), 1);
    EXPECT_EQ(v[0], 1);
    EXPECT_TRUE(IsMissing(v[1]));  // 2 is the missing code
    EXPECT_EQ(v[2], 0);
}

void Key(QDialog& d, Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &d, key);
}

// Return on each page, as a user taking every proposal: the pages met on the way.
// Each variable as stored: its texts where some are given, else its numbers as a float
// variable keeps them (four decimals, six digits).
template <typename Number>
void ExpectStored(DataSetFile& set, const std::vector<std::vector<std::string>>& texts,
                  const std::vector<std::vector<Number>>& numbers) {
    for (int v = 1; v <= static_cast<int>(texts.size()); ++v) {
        SCOPED_TRACE(v);
        const auto& own = texts[static_cast<std::size_t>(v - 1)];
        for (std::size_t k = 0; k < own.size(); ++k)
            EXPECT_EQ(StoredText(set, v, static_cast<int>(k) + 1), own[k]);
        if (!own.empty()) continue;
        const std::vector<double> stored = StoredNumbers(set, v);
        const auto& want = numbers[static_cast<std::size_t>(v - 1)];
        ASSERT_EQ(stored.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(static_cast<float>(stored[k]), static_cast<float>(want[k])) << k;
    }
}

// Step 1's note on the file's reading, "" where none shows.
std::string SeparatorNoteShown(AsciiWizard& w) {
    auto* note = On<QLabel>(w, AsciiPage0::kSeparatorNoteId);
    return note->isVisible() ? note->text().toStdString() : std::string();
}

std::vector<int> ReturnThroughThePages(AsciiWizard& w) {
    std::vector<int> pages;
    for (int i = 0; i < 5 && w.isVisible(); ++i) {
        pages.push_back(w.ActivePage()->TemplateId());
        Key(w, Qt::Key_Return);
    }
    return pages;
}

// One variable of values of unequal length, driven by Return through what the pages propose:
// R's file with its quoted names line (Step 1 says it is read as data unless 1 is typed, and
// 1 is typed), and a file without names (fixed-field, the widest row and a column list that
// fits it). Every value is whole.
TEST_F(AsciiWizardTest, OneVariableOfUnequalLengthsThroughTheProposalsWithReturn) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* typedBefore;  // nullptr: Step 1's "0" kept
        bool names;
        std::vector<int> pages;
    };
    const std::vector<Case> cases = {
        {"names line", "\"x\"\n7\n10\n100\n2.5\nNA\n12345\n", "1", true, {436, 440, 439}},
        {"no names",
         "7\r\n10\r\n100\r\n2.5\r\n \r\n12345\r\n",
         nullptr,
         false,
         {436, 437, 438, 439}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "one.csv";
        WriteText(path, c.bytes);
        AsciiWizard w(doc, NoProgress(), path);
        ASSERT_TRUE(ShowActive(w));
        auto* note = On<QLabel>(w, AsciiPage0::kNamesNoteId);
        EXPECT_EQ(note->isVisible(), c.names);
        if (c.names) {
            EXPECT_EQ(note->text().toStdString(), asciimsg::kNamesLine);
        }
        EXPECT_EQ(On<QLineEdit>(w, AsciiPage0::kBeforeId)->text(), "0");
        if (c.typedBefore) {
            QLineEdit* before = On<QLineEdit>(w, AsciiPage0::kBeforeId);
            before->setFocus();
            before->selectAll();
            QTest::keyClicks(before, QString::fromLatin1(c.typedBefore));
        }
        std::vector<int> pages;
        for (int i = 0; i < 6 && w.isVisible(); ++i) {
            pages.push_back(Page(w));
            if (Page(w) == 437) {
                EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kFirstId)->text(), "5");
                EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kSecondId)->text(), "6");
            }
            if (Page(w) == 438) {
                // Return in the list is a line end between items: Next goes on.
                auto* list = On<QPlainTextEdit>(w, AsciiPage2F::kListId);
                EXPECT_EQ(list->toPlainText(), "1-5");
                EXPECT_TRUE(On<QLabel>(w, AsciiPage2F::kProposalNoteId)->isVisible());
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Return);
                EXPECT_EQ(list->toPlainText().trimmed(), "1-5");
                EXPECT_TRUE(On<QLabel>(w, AsciiPage2F::kProposalNoteId)->isVisible());
                w.Next();
                continue;
            }
            Key(w, Qt::Key_Return);
        }
        EXPECT_EQ(pages, c.pages);
        ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
        ASSERT_EQ(doc.dataSet.header.NumCases(), 6);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(doc.dataSet, info, 1), 0);
        std::vector<float> v(6);
        ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 6, v), 1);
        EXPECT_EQ(v[0], 7);
        EXPECT_EQ(v[1], 10);
        EXPECT_EQ(v[2], 100);
        EXPECT_EQ(v[3], 2.5f);
        EXPECT_TRUE(IsMissing(v[4]));
        EXPECT_EQ(v[5], 12345);
    }
}

// Files whose fields touch, taken through what the wizard proposes with Return and Next only:
// where a list could join fields none is proposed, so Step 3's Next stays with the list's
// error and nothing is imported; a list proposed shows its note beside it. The program's own
// fixed-field export is among them.
TEST_F(AsciiWizardTest, TouchingFieldsThroughTheProposalsWithReturnAndNext) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* list;
    };
    std::string scores, answers, numberText;
    for (int i = 1; i <= 30; ++i) {
        scores += CFormat("%04d 14.5%d\r\n", i, i % 3 + 1);
        answers += "2552354515\r\n";
        numberText += CFormat("%d.5A%d\r\n", i, i % 3);  // "1.5A1" ... "30.5A0"
    }
    DataSetFile original;
    ASSERT_TRUE(original.file.Open(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4",
                                   BinFile::Mode::Read));
    ASSERT_EQ(original.ReadHeader(), 0);
    ASSERT_EQ(original.LoadNameCache(), 0);
    ASSERT_EQ(RunExport(ExportFormatOf("dat"), original, dir / "states.dat", nullptr), 1);
    std::ifstream in(dir / "states.dat", std::ios::binary);
    const std::string exported((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    const std::vector<Case> cases = {
        {"an id, then a score beside a code", scores, ""},
        {"ten answers of one digit", answers, ""},
        {"the program's fixed-field export", exported, ""},
        {"a number beside a text, of unequal length", numberText, "A1-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "touch.dat";
        WriteText(path, c.bytes);
        AsciiWizard w(doc, NoProgress(), path);
        ASSERT_TRUE(ShowActive(w));
        ASSERT_EQ(Page(w), 436);
        Key(w, Qt::Key_Return);
        ASSERT_EQ(Page(w), 437);
        Key(w, Qt::Key_Return);
        ASSERT_EQ(Page(w), 438) << reporter.Last();
        auto* list = On<QPlainTextEdit>(w, AsciiPage2F::kListId);
        EXPECT_EQ(list->toPlainText(), c.list);
        const bool proposed = *c.list != 0;
        EXPECT_EQ(On<QLabel>(w, AsciiPage2F::kProposalNoteId)->isVisible(), proposed);
        if (proposed) {
            EXPECT_EQ(On<QLabel>(w, AsciiPage2F::kProposalNoteId)->text().toStdString(),
                      asciimsg::kProposalNote);
        }
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        w.Next();
        if (!proposed) {
            // Nothing to accept: the user is asked for the list, and nothing is imported.
            EXPECT_EQ(Page(w), 438);
            EXPECT_NE(reporter.Last().find("Empty item"), std::string::npos) << reporter.Last();
            EXPECT_FALSE(doc.dataSet.open);
            continue;
        }
        ASSERT_EQ(Page(w), 439) << reporter.Last();
        Key(w, Qt::Key_Return);
        ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
        ASSERT_EQ(doc.dataSet.header.NumCases(), 30);
    }
}

// Files written with semicolons or tabs between their fields, and comma files holding
// semicolons, taken through what the wizard proposes with Return: a file whose separator the
// import does not read is named on Step 1 (no type chosen, so Return stays there with the same
// words, and nothing is imported); a comma file is imported right. The shapes whose commas a
// count alone would take for the separator (a quoted text before each number, rows of unequal
// length, a title holding a comma, one column of decimal commas) are named too.
TEST_F(AsciiWizardTest, SemicolonAndTabFilesAreNamedBeforeAnythingIsImported) {
    const std::string semicolonsAndCommas = WithFullStopAdvice(asciimsg::kSemicolonFile);
    const std::string tabsAndCommas = WithFullStopAdvice(asciimsg::kTabFile);
    struct Case {
        const char* name;
        std::string bytes;
        std::string note;  // empty: a comma file, imported
    };
    const std::vector<Case> cases = {
        {"semicolons, decimal commas", "Arctic fox;3,385;44,5\r\nLynx;12,5;3\r\nWolf;45;120,25\r\n",
         semicolonsAndCommas},
        {"semicolons, names line, Windows-1252",
         "Name;Weight;Length\r\nZo\xEB;3,385;44,5\r\nArctic fox;12;3\r\n", semicolonsAndCommas},
        {"semicolons, UTF-8, a quoted text holding a comma",
         "\"Zo\xC3\xAB, the fox\";3,5;12\n\"Lynx\";12,25;3\n", semicolonsAndCommas},
        {"semicolons, two decimal-comma fields a row", "1,75;68,5\r\n1,62;55,3\r\n",
         semicolonsAndCommas},
        {"semicolons, whole numbers", "Lynx;12;3\r\nWolf;45;120\r\n", asciimsg::kSemicolonFile},
        // R's write.table(sep=";", dec=",", col.names=FALSE).
        {"semicolons, no names line, a quoted text before each number",
         "\"ATS\";13,7603\n\"BEF\";40,3399\n\"DEM\";1,95583\n\"ESP\";166,386\n",
         semicolonsAndCommas},
        {"semicolons, rows of unequal length",
         "Arctic fox;3,385;44,5\r\nRed fox;5,2;60,1;seen twice\r\nLynx;12,5;3\r\n",
         semicolonsAndCommas},
        {"semicolons, under a title line holding a comma",
         "Sales report, 2024\r\nRegion;Sales;Share\r\nNord;1250,5;0,25\r\nS\xFC"
         "d;980;0,2\r\n",
         semicolonsAndCommas},
        {"semicolons, a blank line after the first data line",
         "Name;Weight;Length\r\nZo\xEB;3,385;44,5\r\n\r\nLynx;12,5;3\r\nWolf;45;120,25\r\n",
         semicolonsAndCommas},
        // R's write.csv2 of one column, and a spreadsheet's semicolon save of one.
        {"one column of decimal commas, R", "\"level\"\n580,38\n612,5\nNA\n12\n",
         asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, UTF-8 name", "H\xC3\xB6he\r\n580,38\r\n-0,5\r\n612\r\n",
         asciimsg::kDecimalCommaFile},
        {"tabs, unequal widths", "Arctic fox\t3.385\t44.5\r\nLynx\t12.5\t3\r\n",
         asciimsg::kTabFile},
        {"tabs, two decimal-comma fields a row", "1,75\t68,5\r\n1,62\t55,3\r\n", tabsAndCommas},
        {"tabs, UTF-8, decimal commas", "Zo\xC3\xAB\t3,385\t44,5\nLynx\t12,5\t3\n", tabsAndCommas},
        // A title holding a decimal comma above a semicolon table with a names line.
        {"semicolons, names line, under a title holding a decimal comma",
         "Umsatz je Filiale, Zuwachs 3,5 %\r\nFiliale;Umsatz;Anteil\r\nNord;1250,5;0,25\r\n"
         "S\xFC"
         "d;980;0,2\r\nOst;1100;0,3\r\n",
         semicolonsAndCommas},
        {"semicolons, rows of unequal length, numbers with a unit or a limit",
         "Arctic fox;3,385;44,5\r\nRed fox;5,2 kg;60,1;seen twice\r\nLynx;<0,05;3,5\r\n"
         "Wolf;ca. 3,5;120,5\r\n",
         semicolonsAndCommas},
        {"semicolons, a quoted text holding a comma before each number, no names",
         "\"Smith, John\";3,5\n\"Lee, Ann\";12,25\n\"Zo\xC3\xAB, B\";7,5\n", semicolonsAndCommas},
        {"tabs under a title holding a comma, texts holding commas",
         "Report, 2024\nSmith, John\t3.5\t12\nLee, Ann\t4\t10\nZo\xEB\t7.25\t3\n",
         asciimsg::kTabFile},
        // R's write.table() as it writes by default: blanks, quoted names and row names.
        {"R, write.table()", RFile("r_table_default.txt"), asciimsg::kBlanksFile},
        {"R, write.table(row.names = FALSE)", RFile("r_table_no_row_names.txt"),
         asciimsg::kBlanksFile},
        {"R, write.table(dec = \",\", col.names = FALSE)", RFile("r_table_dec_no_names.txt"),
         WithFullStopAdvice(asciimsg::kBlanksFile)},
        {"R, one column of decimal commas without names", RFile("r_table_dec_bare.txt"),
         asciimsg::kDecimalCommaFile},
        {"R, format(decimal.mark = \",\"), texts not padded", RFile("r_format_dec.txt"),
         WithFullStopAdvice(asciimsg::kBlanksFile)},
        {"R, format(decimal.mark = \",\") in fixed columns", RFile("r_format_dec_fixed.txt"),
         asciimsg::kFixedDecimalCommaFile},
        // One column under a names line whose first decimal comma comes after the tenth line.
        {"one column of decimal commas, the first after the tenth line",
         "level\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n12,5\n13\n",
         asciimsg::kDecimalCommaFile},
        {"commas, a quoted text holding a semicolon",
         "\"Dupont; Zo\xEB\",3.5,12\r\n\"Lynx\",12.25,3\r\n", ""},
        {"commas, UTF-8, unquoted semicolons in a text",
         "1,red;Zo\xC3\xAB,2.5\r\n2,green;red,3\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "sep.csv";
        WriteText(path, c.bytes);
        AsciiWizard w(doc, NoProgress(), path);
        ASSERT_TRUE(ShowActive(w));
        ASSERT_EQ(Page(w), 436);
        auto* note = On<QLabel>(w, AsciiPage0::kSeparatorNoteId);
        if (!c.note.empty()) {
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text().toStdString(), c.note);
            EXPECT_FALSE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
            EXPECT_FALSE(On<QRadioButton>(w, AsciiPage0::kFixedId)->isChecked());
            // Nor names over data, which were weighed on fields cut wrong.
            EXPECT_FALSE(On<QLabel>(w, AsciiPage0::kNamesNoteId)->isVisible());
            Key(w, Qt::Key_Return);
            EXPECT_EQ(Page(w), 436);
            ASSERT_FALSE(reporter.Empty());
            EXPECT_EQ(reporter.Last(), c.note);
            Key(w, Qt::Key_Return);
            EXPECT_EQ(Page(w), 436);
            EXPECT_FALSE(doc.dataSet.open);
            Key(w, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(doc.dataSet.open);
            continue;
        }
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
        EXPECT_EQ(ReturnThroughThePages(w), (std::vector<int>{436, 440, 439}));
        ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
        ASSERT_EQ(doc.dataSet.header.NumCases(), 2);
        ASSERT_EQ(doc.dataSet.header.NumVars(), 3);
        if (c.bytes[0] == '"') {
            EXPECT_EQ(StoredText(doc.dataSet, 1, 1), "Dupont; Zo\xEB");
            EXPECT_EQ(StoredText(doc.dataSet, 1, 2), "Lynx");
            EXPECT_EQ(StoredNumbers(doc.dataSet, 2), (std::vector<double>{3.5, 12.25}));
            EXPECT_EQ(StoredNumbers(doc.dataSet, 3), (std::vector<double>{12, 3}));
        } else {
            EXPECT_EQ(StoredNumbers(doc.dataSet, 1), (std::vector<double>{1, 2}));
            EXPECT_EQ(StoredText(doc.dataSet, 2, 1), "red;Zo\xEB");
            EXPECT_EQ(StoredText(doc.dataSet, 2, 2), "green;red");
            EXPECT_EQ(StoredNumbers(doc.dataSet, 3), (std::vector<double>{2.5, 3}));
        }
    }
}

// Whether a label shown on the wizard's page, or a message told, speaks of decimal commas.
bool SpeaksOfDecimalCommas(AsciiWizard& w, const RecordingReporter& reporter) {
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(QStringLiteral("decimal comma")))
            return true;
    for (const std::string& text : reporter.Texts())
        if (text.find("decimal comma") != std::string::npos) return true;
    return false;
}

// Files where one line of many does not fit the reading of the rest, taken through what the
// wizard proposes with Return (the rows to omit typed where Step 1 names a names line): a
// file the import would cut wrong is named on Step 1 and nothing is imported; the comma type
// comes with what the file may be; the others import every value as their writers wrote it,
// with no word of decimal commas on any page where none are written (labels ending in a
// number over counts, data/label_counts.py).
TEST_F(AsciiWizardTest, FilesWithAnOddLineThroughTheProposalsWithReturn) {
    std::string decimalCommas = "Gewicht\r\n";
    for (int i = 0; i < 12; ++i) decimalCommas += i == 6 ? "n/a\r\n" : CFormat("%d,%d\r\n", i, i + 1);
    std::string prices;
    for (int i = 0; i < 12; ++i) prices += CFormat("Kettle %d,$%d,%03d.50,2\n", i, i + 1, i * 7);
    struct Case {
        const char* name;
        std::string bytes;
        std::string note;         // Step 1's note; with no type checked unless `pages` are given
        const char* before;       // typed in the rows to omit
        std::vector<int> pages;   // empty: stays on Step 1
        int cases;
    };
    const std::vector<Case> cases = {
        {"one column of decimal commas with n/a", decimalCommas, asciimsg::kDecimalCommaFile,
         nullptr, {}, 0},
        {"R's format(), decimal commas, names of two words", RFile("r_format_dec_two_words.txt"),
         asciimsg::kFixedDecimalCommaFile, nullptr, {}, 0},
        {"prices after a dollar sign in every row", prices,
         std::string(asciimsg::kEveryRowThousands) + asciimsg::kCurrencySigns, nullptr,
         {436, 440, 439}, 12},
        {"pandas' to_string(), accents written apart", RFile("pandas_nfd_table.txt"), "", "1",
         {436, 437, 438, 439}, 14},
        {"R's write.csv(), line breaks in quoted notes", RFile("r_csv_line_breaks.csv"), "", "1",
         {436, 440, 439}, 12},
        {"prices with a thousands separator, n/a in one row, no names line",
         "Lamp,1,950.00,2\nDesk,2,075.50,1\nChair,n/a,4\nBed,1,020.00,3\n",
         asciimsg::kUnquotedThousands, nullptr, {436, 440, 439}, 4},
        {"two price columns with a thousands separator, n/a in one row of each, no names line",
         "Shed,1,250.00,1,480.00\nGate,2,010.50,1,120.00\nPond,n/a,1,905.90\n"
         "Kiln,1,020.00,1,340.00\nWall,1,300.00,n/a\n",
         asciimsg::kUnquotedThousands, nullptr, {436, 440, 439}, 5},
        {"pandas' to_csv(index=False), weeks over visits", RFile("label_counts_pandas_weeks.csv"),
         "", "1", {436, 440, 439}, 14},
        {"pandas, Windows-1252 towns over counts", RFile("label_counts_pandas_towns_cp1252.csv"),
         "", "1", {436, 440, 439}, 12},
        {"Python's csv module, quarters over sales, no names line",
         RFile("label_counts_csv_quarters_bare.csv"), "", nullptr, {436, 440, 439}, 12},
        {"an online sheet's download, towns numbered over pupils",
         RFile("label_counts_sheet_towns.csv"), "", "1", {436, 440, 439}, 15},
        // A missing count, a title, a footnote: lines no blanks pad into columns.
        {"R's write.csv(quote = FALSE), docks over bikes, NA in one",
         RFile("label_counts_odd_r_docks_na.csv"), "", "1", {436, 440, 439}, 8},
        {"an online sheet's download, a title and a footnote, n/a and an empty count",
         RFile("label_counts_odd_sheet_weeks_title_footnote.csv"), "", "2", {436, 440, 439}, 13},
        {"pandas, Windows-1252 towns over counts, NA in one, no names line",
         RFile("label_counts_odd_pandas_towns_na_cp1252_bare.csv"), "", nullptr, {436, 440, 439},
         10},
    };
    std::vector<LabelCountsFile> labelCounts = ReadLabelCounts();
    for (LabelCountsFile& f : ReadLabelCounts("label_counts_odd.txt"))
        labelCounts.push_back(std::move(f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "odd.txt";
        WriteText(path, c.bytes);
        AsciiWizard w(doc, NoProgress(), path);
        ASSERT_TRUE(ShowActive(w));
        ASSERT_EQ(Page(w), 436);
        EXPECT_EQ(SeparatorNoteShown(w), c.note);
        if (c.pages.empty()) {
            EXPECT_FALSE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
            EXPECT_FALSE(On<QRadioButton>(w, AsciiPage0::kFixedId)->isChecked());
            Key(w, Qt::Key_Return);
            EXPECT_EQ(Page(w), 436);
            EXPECT_EQ(reporter.Last(), c.note);
            Key(w, Qt::Key_Escape);
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(doc.dataSet.open);
            continue;
        }
        const bool comma = c.pages[1] == 440;
        EXPECT_EQ(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked(), comma);
        EXPECT_EQ(On<QRadioButton>(w, AsciiPage0::kFixedId)->isChecked(), !comma);
        if (c.before) {
            EXPECT_TRUE(On<QLabel>(w, AsciiPage0::kNamesNoteId)->isVisible());
            QLineEdit* before = On<QLineEdit>(w, AsciiPage0::kBeforeId);
            before->setFocus();
            before->selectAll();
            QTest::keyClicks(before, QString::fromLatin1(c.before));
        }
        std::vector<int> pages;
        for (int i = 0; i < 6 && w.isVisible(); ++i) {
            pages.push_back(Page(w));
            EXPECT_FALSE(SpeaksOfDecimalCommas(w, reporter)) << Page(w);
            if (Page(w) == 438) {
                // The list read off the ruler, each column ending where its name ends.
                auto* list = On<QPlainTextEdit>(w, AsciiPage2F::kListId);
                list->setFocus();
                QTest::keyClicks(list, "1-2,A3-27,28-35,36-40");
                w.Next();
                continue;
            }
            Key(w, Qt::Key_Return);
        }
        EXPECT_EQ(pages, c.pages);
        ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
        EXPECT_FALSE(SpeaksOfDecimalCommas(w, reporter)) << reporter.Last();
        ASSERT_EQ(doc.dataSet.header.NumCases(), c.cases);
        for (const LabelCountsFile& f : labelCounts) {
            if (RFile(f.file.c_str()) != c.bytes) continue;
            // Missing counts and a footnote are told; whole counts alone, nothing.
            const bool odd = f.file.rfind("label_counts_odd_", 0) == 0;
            EXPECT_TRUE(odd || reporter.Empty()) << reporter.Last();
            const std::vector<double> counts = StoredNumbers(doc.dataSet, 2);
            ASSERT_EQ(counts.size(), f.rows.size() + static_cast<std::size_t>(f.after));
            for (std::size_t r = 0; r < f.rows.size(); ++r) {
                EXPECT_EQ(StoredText(doc.dataSet, 1, static_cast<int>(r) + 1), f.rows[r].first);
                EXPECT_EQ(counts[r], WrittenValue(f.rows[r].second)) << r;
            }
        }
        if (c.bytes.rfind("\"site\"", 0) == 0) {
            EXPECT_EQ(StoredNumbers(doc.dataSet, 2),
                      (std::vector<double>{3, 12, 7, 1, 22, 5, 9, 4, 13, 2, 8, 6}));
            EXPECT_EQ(StoredText(doc.dataSet, 3, 3), "tagged\nin May");
        } else if (!comma) {
            // data/pandas_nfd_table_values.txt
            ASSERT_EQ(doc.dataSet.header.NumVars(), 4);
            // A fixed text keeps the blanks before it (pandas aligns texts on the right).
            EXPECT_EQ(StoredText(doc.dataSet, 2, 1), std::string(21, ' ') + "Zo\xEB");
            EXPECT_EQ(StoredText(doc.dataSet, 2, 14), "  Ga\xEBlle C\xF4t\xE9-B\xE9rub\xE9");
            EXPECT_EQ(StoredNumbers(doc.dataSet, 4),
                      (std::vector<double>{1, 22, 333, 4, 5, 16, 7, 18, 9, 10, 111, 12, 13, 140}));
        }
    }
}

// Comma files whose commas and semicolons a guess could take the wrong way, taken through
// what the wizard proposes with Return: each imported with every value as written. Numbers a
// spreadsheet set for decimal commas quoted in a comma file stay texts, as every quoted field;
// Step 1 advises on the full stop, and the import's notes name the columns that hold them.
TEST_F(AsciiWizardTest, CommaFilesImportThroughTheProposalsAndQuotedDecimalCommasAreTold) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> texts;  // per variable; empty: a numeric one
        std::vector<std::vector<double>> numbers;     // per variable, for the numeric ones
        std::string advice;                           // Step 1's, with the type proposed
        std::string told;                             // the import's notes
    };
    const std::vector<Case> cases = {
        {"no names line, a quoted text before each number",
         "\"ATS\",13.7603\n\"BEF\",40.3399\n\"DEM\",1.95583\n",
         {{"ATS", "BEF", "DEM"}, {}},
         {{}, {13.7603, 40.3399, 1.95583}},
         "",
         ""},
        // Each line may be one number written with a decimal comma: said, and imported.
        {"whole-number pairs",
         "1,2\r\n3,4\r\n5,6\r\n",
         {{}, {}},
         {{1, 3, 5}, {2, 4, 6}},
         asciimsg::kMayDecimalCommas,
         ""},
        // A semicolon reading with decimal commas reads these as well: said, and imported.
        {"the last column holding a semicolon list on every row",
         "101,19;0\n102,7;3\n103,12;5\n104,3;3\n",
         {{}, {"19;0", "7;3", "12;5", "3;3"}},
         {{101, 102, 103, 104}, {}},
         asciimsg::kMaySemicolons,
         ""},
        {"quoted numbers with thousands separators",
         "\"Lamp\",\"1,200.50\"\n\"Desk\",\"75.00\"\n",
         {{"Lamp", "Desk"}, {"1,200.50", "75.00"}},
         {{}, {}},
         asciimsg::kQuotedThousands,
         CFormat(asciimsg::kCommaNumberTexts.one, "V2: \"1,200.50\"")},
        // Three digits after every comma: a decimal comma or a thousands separator, both said.
        {"quoted numbers with three digits after the comma",
         "\"Lamp\",\"1,234\"\r\n\"Desk\",\"2,500\"\r\n",
         {{"Lamp", "Desk"}, {"1,234", "2,500"}},
         {{}, {}},
         asciimsg::kQuotedCommaMarks,
         CFormat(asciimsg::kCommaNumberTexts.one, "V2: \"1,234\"")},
        // One column quoted: no comma outside the quotation marks, a comma file all the same.
        {"one quoted column of decimal commas",
         "\"3,5\"\n\"12,25\"\n\"0,5\"\n",
         {{"3,5", "12,25", "0,5"}},
         {{}},
         asciimsg::kQuotedDecimalCommas,
         CFormat(asciimsg::kDecimalCommaTexts.one, "V1: \"3,5\"")},
        // Cut at its comma, the row is told as one field longer.
        {"unquoted numbers with thousands separators",
         "Desk,75.00,1\nLamp,1,950.00,2\nChair,20.00,4\n",
         {{"Desk", "Lamp", "Chair"}, {}, {}},
         {{}, {75, 1, 20}, {1, 950, 4}},
         asciimsg::kUnquotedThousands,
         CFormat(asciimsg::kLongRows.one, "3 fields", "2")},
        {"quoted texts holding semicolons, UTF-8",
         "\"Dupont; Zo\xC3\xAB\",3.5\r\n\"Lynx; Al\",12.25\r\n",
         {{"Dupont; Zo\xEB", "Lynx; Al"}, {}},
         {{}, {3.5, 12.25}},
         "",
         ""},
        // Names, some quoted for their commas, and a few numbers: a column of texts, not one
        // of numbers that quoted fields made a text.
        {"a column of texts, only some quoted, a few numbers among them",
         "Hall A,12\nHall B,\"Lee, Ann\"\nHall C,Bob\nHall D,Zo\xC3\xAB\nHall E,14\n"
         "Hall F,\"Smith, J\"\nHall G,Eve\nHall H,7\n",
         {{"Hall A", "Hall B", "Hall C", "Hall D", "Hall E", "Hall F", "Hall G", "Hall H"},
          {"12", "Lee, Ann", "Bob", "Zo\xEB", "14", "Smith, J", "Eve", "7"}},
         {{}, {}},
         "",
         ""},
        {"numbers quoted with decimal commas",
         "\"Arctic fox\",\"3,385\",\"44,5\"\r\n\"Lynx\",\"12,5\",\"3\"\r\n",
         {{"Arctic fox", "Lynx"}, {"3,385", "12,5"}, {"44,5", "3"}},
         {{}, {}, {}},
         asciimsg::kQuotedDecimalCommas,
         CFormat(asciimsg::kDecimalCommaTexts.many, 2LL, "V2: \"3,385\", V3: \"44,5\"")},
        // A spreadsheet's names line stays in the data with the proposals, told as such (the
        // quoted decimal commas are numbers it names): its names do not hide the columns; a
        // text below it does.
        {"numbers quoted with decimal commas under a names line",
         "name,\"weight\",note\r\n\"Arctic fox\",\"3,385\",\"44,5\"\r\n"
         "\"Lynx\",\"12,5\",\"seen\"\r\n",
         {{"name", "Arctic fox", "Lynx"}, {"weight", "3,385", "12,5"}, {"note", "44,5", "seen"}},
         {{}, {}, {}},
         asciimsg::kQuotedDecimalCommas,
         CFormat(asciimsg::kNamesRowRead, 1LL, 1LL, 1LL) + "\r\n\r\n" +
             CFormat(asciimsg::kDecimalCommaTexts.one, "V2: \"3,385\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "comma.csv";
        WriteText(path, c.bytes);
        AsciiWizard w(doc, NoProgress(), path);
        ASSERT_TRUE(ShowActive(w));
        ASSERT_EQ(Page(w), 436);
        EXPECT_EQ(SeparatorNoteShown(w), c.advice);
        EXPECT_TRUE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
        EXPECT_EQ(ReturnThroughThePages(w), (std::vector<int>{436, 440, 439}));
        ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
        if (c.told.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Last(), c.told);
        }
        const int n = static_cast<int>(c.texts.size());
        ASSERT_EQ(doc.dataSet.header.NumVars(), n);
        ASSERT_EQ(doc.dataSet.header.NumCases(),
                  static_cast<int>(std::max(c.texts[0].size(), c.numbers[0].size())));
        ExpectStored(doc.dataSet, c.texts, c.numbers);
    }
}

// A title row above the names line, as a spreadsheet saves a sheet with a title: Step 1 says how
// many lines to omit; typed, Return through the rest imports every value right.
TEST_F(AsciiWizardTest, ATitleAboveTheNamesLineIsToldWithTheRowsToOmit) {
    const fs::path path = dir / "titled.csv";
    WriteText(path, "\"Report, 2025\",\r\nyear,temp\r\n1912,49.9\r\n1913,52.3\r\n");
    AsciiWizard w(doc, NoProgress(), path);
    ASSERT_TRUE(ShowActive(w));
    auto* note = On<QLabel>(w, AsciiPage0::kNamesNoteId);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), CFormat(asciimsg::kTitleLines, 2, 2));
    EXPECT_FALSE(On<QLabel>(w, AsciiPage0::kSeparatorNoteId)->isVisible());
    EXPECT_TRUE(On<QRadioButton>(w, AsciiPage0::kCommaId)->isChecked());
    QLineEdit* before = On<QLineEdit>(w, AsciiPage0::kBeforeId);
    before->setFocus();
    before->selectAll();
    QTest::keyClicks(before, QStringLiteral("2"));
    EXPECT_EQ(ReturnThroughThePages(w), (std::vector<int>{436, 440, 439}));
    ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ASSERT_EQ(doc.dataSet.header.NumVars(), 2);
    EXPECT_EQ(StoredNumbers(doc.dataSet, 1), (std::vector<double>{1912, 1913}));
    const std::vector<double> temp = StoredNumbers(doc.dataSet, 2);
    ASSERT_EQ(temp.size(), 2u);
    EXPECT_EQ(static_cast<float>(temp[0]), 49.9f);
    EXPECT_EQ(static_cast<float>(temp[1]), 52.3f);
}

// Years across as a spreadsheet saves them, a pandas file that quotes every field, and pandas'
// column labels that are numbers over its row index, and years across over counts, taken with
// Return on every page: Step 1 says the first line looks like names (may be names, where its
// numbers are of the data's kind), and the import says it read it as case 1 and how to leave
// it out; with 1 typed, Return imports every value as written and says nothing of names.
TEST_F(AsciiWizardTest, YearsAcrossAreToldAsNamesThroughTheProposalsWithReturn) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> texts;  // per variable; empty: a numeric one
        std::vector<std::vector<float>> numbers;      // per variable, for the numeric ones
        bool may = false;  // numbers like the data's: said in doubt
    };
    const std::vector<Case> cases = {
        {"years across",
         ",1940,1945,1950\r\nAlabama,22.2,23.5,24.1\r\nAlaska,8.75,9.1,8.3\r\n",
         {{"Alabama", "Alaska"}, {}, {}, {}},
         {{}, {22.2f, 8.75f}, {23.5f, 9.1f}, {24.1f, 8.3f}}},
        {"every field quoted",
         "\"a\",\"b\"\n\"1\",\"42\"\n\"2\",\"51\"\n",
         {{"1", "2"}, {"42", "51"}},
         {{}, {}}},
        {"column labels over a row index",
         ",0,1,2\n0,2,3,3\n1,4,4,3\n2,2,3,5\n",
         {{}, {}, {}, {}},
         {{0, 1, 2}, {2, 4, 2}, {3, 4, 3}, {3, 3, 5}},
         true},
        {"years across over counts",
         ",1974,1975,1976\r\nJan,2887,2645,1612\r\nFeb,2223,1758,2585\r\nMar,2138,2132,3803\r\n",
         {{"Jan", "Feb", "Mar"}, {}, {}, {}},
         {{}, {2887, 2223, 2138}, {2645, 1758, 2132}, {1612, 2585, 3803}},
         true},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / "years.csv";
        WriteText(path, c.bytes);
        const int n = static_cast<int>(c.texts.size());
        const int rows = static_cast<int>(std::max(c.texts[0].size(), c.numbers[0].size()));
        for (const char* typed : {"0", "1"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + typed);
            reporter.Clear();
            AsciiWizard w(doc, NoProgress(), path);
            ASSERT_TRUE(ShowActive(w));
            auto* note = On<QLabel>(w, AsciiPage0::kNamesNoteId);
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text().toStdString(),
                      c.may ? asciimsg::kMayNamesLine : asciimsg::kNamesLine);
            QLineEdit* before = On<QLineEdit>(w, AsciiPage0::kBeforeId);
            EXPECT_EQ(before->text(), "0");
            before->setFocus();
            before->selectAll();
            QTest::keyClicks(before, QString::fromLatin1(typed));
            EXPECT_EQ(ReturnThroughThePages(w), (std::vector<int>{436, 440, 439}));
            ASSERT_EQ(w.result(), QDialog::Accepted) << reporter.Last();
            ASSERT_EQ(doc.dataSet.header.NumVars(), n);
            if (typed[0] == '0') {
                ASSERT_EQ(reporter.Entries().size(), 1u);
                EXPECT_NE(reporter.Last().find(CFormat(
                              c.may ? asciimsg::kMayNamesRowRead : asciimsg::kNamesRowRead, 1LL,
                              1LL, 1LL)),
                          std::string::npos)
                    << reporter.Last();
                EXPECT_EQ(doc.dataSet.header.NumCases(), rows + 1);
                continue;
            }
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            ASSERT_EQ(doc.dataSet.header.NumCases(), rows);
            ExpectStored(doc.dataSet, c.texts, c.numbers);
        }
    }
}

// A tab file taken as fixed columns: under the ruler each tab shows as one mark, one column, so
// the ruler's column N stands over byte N of every row in the box as drawn.
TEST_F(AsciiWizardTest, StepThreeRulerAndRowsCountATabAlike) {
    const fs::path path = dir / "tabs.txt";
    WriteText(path, "Zo\xC3\xAB\t3.5\t12\r\nAnn\t4.0\t10\r\nBo \t0.5\t 7\r\n");
    AsciiWizard w(doc, NoProgress(), path);
    ASSERT_TRUE(ShowActive(w));
    QTest::mouseClick(On<QRadioButton>(w, AsciiPage0::kFixedId), Qt::LeftButton);
    w.Next();
    ASSERT_EQ(Page(w), 437);
    EXPECT_EQ(On<QLineEdit>(w, AsciiCountsPage::kFirstId)->text(), "10");
    w.Next();
    ASSERT_EQ(Page(w), 438) << reporter.Last();
    auto* box = On<QPlainTextEdit>(w, AsciiPage2F::kRulerId);
    const QStringList lines = box->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], "1+3+5+7+9+");
    EXPECT_EQ(lines[2], QString::fromUtf8("Zo\xC3\xAB\xC2\xBB" "3.5\xC2\xBB" "12"));
    EXPECT_TRUE(On<QLabel>(w, AsciiPage2F::kTabNoteId)->isVisible());
    // Where the box draws each column of the ruler and of every row.
    const auto x = [box](int block, int column) {
        QTextCursor cursor(box->document()->findBlockByNumber(block));
        cursor.setPosition(cursor.position() + column);
        return box->cursorRect(cursor).left();
    };
    for (int row = 2; row < 5; ++row)
        for (int column = 0; column <= 10; ++column)
            EXPECT_EQ(x(row, column), x(1, column)) << "row " << row << ", column " << column;
}

TEST_F(AsciiWizardTest, AFileThatCannotBeReadClosesTheWizardAtOnce) {
    int shown = 0;
    ScopedModalRunner modal([&shown](QDialog&) { return ++shown, 0; });
    EXPECT_EQ(RunAsciiImportWizard(doc, NoProgress(), dir / "gone.csv", nullptr), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(reporter.Last(), asciimsg::kCannotOpen);
}

TEST_F(AsciiWizardTest, AFailedFinishKeepsTheWizardOpen) {
    const fs::path path = dir / "h.csv";
    WriteText(path, "\"A\",\"B\"\r\n \r\n");
    AsciiWizard w(doc, NoProgress(), path);
    On<QLineEdit>(w, AsciiPage0::kBeforeId)->setText("1");
    w.Next();
    ASSERT_EQ(Page(w), 440);
    Type(w, AsciiCountsPage::kFirstId, "2");
    w.Next();
    ASSERT_EQ(Page(w), 439);
    w.Finish();
    EXPECT_EQ(Page(w), 439);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(reporter.Last(), asciimsg::kNoCases);
    EXPECT_FALSE(doc.dataSet.open);
}

QString Q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// The program's ways in: each starts the import wizard on the text file.
TEST_F(AppTest, TextFilesGoToTheImportWizard) {
    const fs::path csv = dir / "data.CSV";
    WriteText(csv, "1,2\r\n");
    ASSERT_TRUE(Start({"--no-splash", Q(csv)})) << reporter.Last();
    EXPECT_EQ(modalDialogs, std::vector<std::string>{"tb::AsciiWizard"});
    CMainFrame* frame = app->Frame();
    chosen.push_back(csv);
    EXPECT_TRUE(frame->ExecuteCommand(kCmdImportTextData));
    chosen.push_back(dir / "data.txt");
    WriteText(dir / "data.txt", "1 2\n");
    EXPECT_TRUE(frame->ExecuteCommand(kCmdFileOpen));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Q(dir / "data.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    EXPECT_EQ(modalDialogs, (std::vector<std::string>{"tb::AsciiWizard", "tb::AsciiWizard",
                                                      "tb::AsciiWizard", "tb::AsciiWizard"}));
    EXPECT_FALSE(app->Document()->dataSet.open);
}

// A modified data set is offered for saving first; Cancel there starts no wizard.
TEST_F(AppTest, ImportOffersToSaveTheModifiedDataSet) {
    const fs::path data = dir / "STATES.tb4";
    MakeDataSet(data);
    const fs::path csv = dir / "data.csv";
    WriteText(csv, "1,2\r\n");
    ASSERT_TRUE(Start({"--no-splash", Q(data)})) << reporter.Last();
    app->Document()->SetModifiedFlag();
    modalDialogs.clear();
    reporter.Clear();
    reporter.Script({MsgAnswer::Cancel});
    EXPECT_FALSE(app->OpenDocumentFile(csv));
    EXPECT_EQ(reporter.Entries().size(), 1u);
    EXPECT_TRUE(modalDialogs.empty());
    EXPECT_EQ(app->Document()->filePath, data);
    EXPECT_TRUE(app->Document()->IsModified());
}

}  // namespace
}  // namespace tb::test
