/*
 * Edits the codebook's display settings on a working copy and writes them back to the caller's
 * record on OK. Check boxes and row buttons write into the copy as they are clicked, while the
 * label style and the two decimal boxes are read only when OK is pressed. Small sample labels show
 * or hide along with their options, so the form doubles as a preview. Controls are found again by
 * id, so each must be bound before code looks it up. Cancelling needs no undo, because the record
 * has not been touched.
 */
#include "codebook/CodebookSettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "codebook/CodebookRules.h"
#include "platform/Reporter.h"

namespace tb {

namespace {
// This version value selects the skip/filter caption for the recode box; other versions get the
// recode caption.
constexpr int kSurveyVersion = 104;
}

// Makes a check box tied to one settings field, with an optional sample label that is visible
// while the box is on. The field pointer is kept by the toggle handler, so it must point to
// something that lives as long as the dialog, such as a member of work_. A sampleId of 0 means no
// label; otherwise the caller fetches the label with Control(sampleId) and places it in the
// layout.
QCheckBox* CodebookSettingsDlg::Check(const char* text, int id, std::int16_t* field, int sampleId,
                                      const char* sample) {
    auto* box = Bind(new QCheckBox(QString::fromUtf8(text)), id);
    box->setChecked(*field != 0);
    QLabel* label = sampleId ? Bind(new QLabel(QString::fromUtf8(sample)), sampleId) : nullptr;
    if (label) label->setVisible(*field != 0);
    connect(box, &QCheckBox::toggled, this, [this, field, label](bool on) {
        *field = on ? 1 : 0;
        if (label) label->setVisible(on);
    });
    return box;
}

// The record is held by reference and must outlive the dialog. The working copy may differ from it
// at once: a stored row choice of 7 opens as 0, so a plain OK then counts as a change.
CodebookSettingsDlg::CodebookSettingsDlg(CodebookSettings& record, int version, QWidget* parent)
    : IdDialog(parent), record_(record), work_(CodebookSettingsForDialog(record)) {
    setWindowTitle(QStringLiteral("Codebook Settings"));
    recodeInfo_ = record.showRecodeInfo;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Add or remove items from the codebook:")));

    auto* variable = new QGroupBox(QStringLiteral("Variable"));
    auto* vl = new QGridLayout(variable);
    const struct {
        const char* text;
        int id;
        std::int16_t* field;
        int sampleId;
        const char* sample;
    } items[] = {{"Number", 1370, &work_.showNumber, 1389, " 14)"},
                 {"Name", 1371, &work_.showName, 1390, " HAPPY?"},
                 {"Description  (Long Label)", 1018, &work_.showDescription, 1391,
                  " Taken all together, how would  . . ."},
                 {"Range  (Min. to Max.)", 1346, &work_.showRange, 1392, " Range:  1  To  3"}};
    int row = 0;
    for (const auto& it : items) {
        // No sample id is passed here, because the label is made below and gets its own connection
        // to the box.
        vl->addWidget(Check(it.text, it.id, it.field, 0, nullptr), row, 0);
        auto* sample = Bind(new QLabel(QString::fromUtf8(it.sample)), it.sampleId);
        sample->setVisible(*it.field != 0);
        connect(Control<QCheckBox>(it.id), &QCheckBox::toggled, sample, &QLabel::setVisible);
        vl->addWidget(sample, row++, 1);
    }
    vl->setColumnStretch(1, 1);
    layout->addWidget(variable);

    auto* table = new QGroupBox(QStringLiteral("Distribution Tables (Integer Variables)"));
    auto* tl = new QGridLayout(table);
    QCheckBox* showTable = Check("Show Table", kIdCbShowTable, &work_.showTable, 0, nullptr);
    // Qt runs handlers in the order they were connected. Check has already connected the one that
    // updates work_.showTable, so ShowTableGroup reads the new value.
    connect(showTable, &QCheckBox::toggled, this, [this] { ShowTableGroup(); });
    tl->addWidget(showTable, 0, 0);
    auto* rowsBox = new QHBoxLayout;
    rowsBox->addWidget(Bind(new QLabel(QStringLiteral("Maximum Number of Rows")), 1393));
    auto* group = new QButtonGroup(this);
    const char* rowTexts[] = {"25", "100", "1,000"};
    for (int i = 0; i < 3; ++i) {
        // The three row ids are consecutive, so adding i reaches the matching one, and i is also
        // the value stored in maxRowsChoice.
        auto* radio = Bind(new QRadioButton(QString::fromUtf8(rowTexts[i])), kIdCbRows25 + i);
        radio->setChecked(work_.maxRowsChoice == i);
        group->addButton(radio, i);
        rowsBox->addWidget(radio);
    }
    // idClicked comes from user clicks, not from setChecked, so filling in the form does not write
    // to the copy.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int i) { work_.maxRowsChoice = static_cast<std::int16_t>(i); });
    rowsBox->addStretch(1);
    tl->addLayout(rowsBox, 1, 0, 1, 3);
    tl->addWidget(
        new QLabel(QStringLiteral("( If range > maximum, summary statistics displayed. )")), 2, 0,
        1, 3);
    auto* labelsRow = new QHBoxLayout;
    labelsRow->addWidget(new QLabel(QStringLiteral("Labels")));
    style_ = Bind(new QComboBox, kIdCbLabelStyle);
    style_->addItems({QStringLiteral("Values"), QStringLiteral("Letters"), QStringLiteral("None")});
    // Stored styles are numbered differently from the combo entries: 1 is Values at index 0, 2 is
    // Letters at index 1, and anything else shows None at index 2. OnOk maps them back.
    style_->setCurrentIndex(work_.labelStyle == 1 ? 0 : work_.labelStyle == 2 ? 1 : 2);
    styleSample_ = Bind(new QLabel, kIdCbLabelSample);
    connect(style_, &QComboBox::currentIndexChanged, this, [this] { ShowLabelSample(); });
    labelsRow->addWidget(style_);
    labelsRow->addWidget(styleSample_);
    labelsRow->addStretch(1);
    tl->addLayout(labelsRow, 3, 0, 1, 3);
    tl->addWidget(Check("Short Category", 1376, &work_.showShortLabels, 1375, " Pret. Happ"), 4, 0);
    tl->addWidget(Control(1375), 4, 1);
    QCheckBox* enhanced = Check("Enhanced", 1422, &work_.showLongLabels, 1423, "Pretty Happy");
    tl->addWidget(enhanced, 5, 0);
    tl->addWidget(Control(1423), 5, 1);
    tl->addWidget(Bind(new QLabel(QStringLiteral("Cat. Labels")), 1332), 5, 2);
    tl->addWidget(Check("Frequencies", 1377, &work_.showFrequencies, 1378, " 827  "), 6, 0);
    tl->addWidget(Control(1378), 6, 1);
    tl->addWidget(new QLabel(QStringLiteral("(Marginals)")), 6, 2);
    QCheckBox* percents = Check("Percents", 1379, &work_.showPercents, 1380, "  42.7%  ");
    tl->addWidget(percents, 7, 0);
    tl->addWidget(Control(1380), 7, 1);
    auto* pctRow = new QHBoxLayout;
    percentBox_ = Bind(new QLineEdit(QString::number(work_.percentDecimals)), kIdCbPercentDecimals);
    percentBox_->setMaximumWidth(40);
    pctRow->addWidget(percentBox_);
    pctRow->addWidget(Bind(new QLabel(QStringLiteral("Decimal digits")), 1387));
    tl->addLayout(pctRow, 7, 2);
    // Called once for the opening state and then on each toggle. It captures only the dialog, so
    // it stays valid after the constructor returns.
    const auto showPercentParts = [this](bool on) {
        percentBox_->setVisible(on);
        Control(1387)->setVisible(on);
    };
    showPercentParts(work_.showPercents != 0);
    connect(percents, &QCheckBox::toggled, this, showPercentParts);
    tl->setColumnStretch(1, 1);
    layout->addWidget(table);

    auto* summary = new QGroupBox(QStringLiteral("Summary Statistics (Continuous Variables)"));
    auto* sl = new QGridLayout(summary);
    QCheckBox* showSummary =
        Check("Show Summary", kIdCbShowSummary, &work_.showSummary, 0, nullptr);
    sl->addWidget(showSummary, 0, 0);
    summaryBox_ = Bind(new QLineEdit(QString::number(work_.summaryDecimals)), kIdCbSummaryDecimals);
    summaryBox_->setMaximumWidth(40);
    sl->addWidget(summaryBox_, 0, 1);
    sl->addWidget(Bind(new QLabel(QStringLiteral("Decimal digits")), 1388), 0, 2);
    auto* sample =
        Bind(new QLabel(QStringLiteral("      N\tMean\tStd.Dev.\n     50\t12.321\t109.157")), 1384);
    sl->addWidget(sample, 1, 0, 1, 3);
    const auto enableSummary = [this](bool on) {
        summaryBox_->setEnabled(on);
        Control(1388)->setEnabled(on);
    };
    enableSummary(work_.showSummary != 0);
    connect(showSummary, &QCheckBox::toggled, this, enableSummary);
    sl->setColumnStretch(2, 1);
    layout->addWidget(summary);

    // The recode/skip switch keeps the value it was opened with.
    auto* recode =
        Bind(new QCheckBox(version == kSurveyVersion ? QStringLiteral("Skip/Filter\nInformation")
                                                     : QStringLiteral("Recode Information")),
             1369);
    // The box is hidden and has no handler; OnOk takes the value from recodeInfo_, not from here.
    recode->setChecked(recodeInfo_ != 0);
    recode->hide();
    layout->addWidget(recode);
    layout->addWidget(MakeOkCancel());

    // This must follow the building of the controls, since it looks them up by id.
    ShowTableGroup();
    // The enhanced labels stay disabled, so the user cannot change showLongLabels and it returns
    // as it was loaded.
    for (int id : {1422, 1423, 1332}) Control(id)->setEnabled(false);
    percentBox_->installEventFilter(this);
    summaryBox_->installEventFilter(this);
    ShowLabelSample();
}

bool CodebookSettingsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return IdDialog::eventFilter(watched, event);
}

void CodebookSettingsDlg::ShowTableGroup() {
    const bool on = work_.showTable != 0;
    for (int id : {1393, 1161, 1162, 1163, 1385, 1376, 1422, 1377, 1379, 1381, 1387})
        if (QWidget* w = Control(id)) w->setEnabled(on);
    // The loop above may have just enabled the enhanced box, so it is turned off again.
    if (QWidget* w = Control(1422)) w->setEnabled(false);
}

void CodebookSettingsDlg::ShowLabelSample() {
    const int i = style_->currentIndex();
    styleSample_->setText(i == 0   ? QStringLiteral(" 2)")
                          : i == 1 ? QStringLiteral(" b)")
                                   : QString());
    styleSample_->setVisible(i != 2);
}

// Stores the digit and returns true, or reports the problem and selects the text for retyping. A
// refused text leaves the field unchanged.
bool CodebookSettingsDlg::CheckDecimals(QLineEdit* box, std::int16_t& field) {
    if (ParseCodebookDecimals(box->text().toStdString(), field)) return true;
    ReportMessage(kCodebookDecimalsMessage, kCodebookDecimalsCaption);
    box->setFocus();
    box->selectAll();
    return false;
}

void CodebookSettingsDlg::OnOk() {
    const int i = style_->currentIndex();
    work_.labelStyle = static_cast<std::int16_t>(i == 0 ? 1 : i == 1 ? 2 : 0);
    if (!CheckDecimals(percentBox_, work_.percentDecimals)) return;
    if (!CheckDecimals(summaryBox_, work_.summaryDecimals)) return;
    work_.showRecodeInfo = recodeInfo_;
    work_.recodeInfoMark1 = work_.recodeInfoMark2 = static_cast<std::uint8_t>(recodeInfo_ ? 1 : 0);
    // The comparison has to come before the copy, as afterwards the two would be equal. Without a
    // change the caller's record is not written at all.
    changed = CodebookSettingsChanged(record_, work_) ? 1 : 0;
    if (changed) record_ = work_;
    accept();
}

}  // namespace tb
