#include "analyses/timeseries/TimeSeriesDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "analyses/timeseries/TimeSeriesRecord.h"
#include "analyses/timeseries/TimeSeriesRules.h"
#include "settings/ConfigRecord.h"
#include "datastore/DataSetFile.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/StatDefaultsSheet.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kFirstDate = 1067;
constexpr int kLastDate = 1068;
constexpr int kSettings = 1449;
constexpr int kDependentRole = 1;
constexpr int kIndependentRole = 2;
constexpr char kLimit[] = "Can't add any more Independent variables.";

}  // namespace

TimeSeriesDlg::TimeSeriesDlg(VarSelection& block, TimeSeriesRecord& record, bool restore,
                             ConfigRecord* config, QWidget* parent)
    : VarListDialog(block, parent), record_(record), config_(config) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    dependent_ = Bind(new VarEntryEdit, kIdRoleDependent);
    independents_ = Bind(new VarListCombo, kIdRoleIndependents);
    auto* range = new QGroupBox(QStringLiteral("Date Range (Optional)"));
    auto* rangeGrid = new QGridLayout(range);
    first_ = Bind(new QLineEdit, kFirstDate);
    last_ = Bind(new QLineEdit, kLastDate);
    rangeGrid->addWidget(new QLabel(QStringLiteral("First:")), 0, 0);
    rangeGrid->addWidget(first_, 0, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("Last:")), 1, 0);
    rangeGrid->addWidget(last_, 1, 1);
    auto* settings = Bind(new QPushButton(QStringLiteral("Settings")), kSettings);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdRoleClearAll);
    settings->setAutoDefault(false);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Dependent Variable")), 0, 1);
    grid->addWidget(MakeArrow(kIdRoleDependentArrow), 1, 0);
    grid->addWidget(dependent_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Independent Variables")), 2, 1);
    grid->addWidget(MakeArrow(kIdRoleIndependentArrow), 3, 0);
    grid->addWidget(independents_, 3, 1);
    grid->addWidget(range, 4, 0, 1, 2);
    grid->addWidget(settings, 5, 1);
    grid->addWidget(clearAll, 6, 1);
    grid->setRowStretch(7, 1);
    independents_->setMinimumWidth(180);
    Build(QStringLiteral("Time Series"), area);

    dependentText_ = std::make_unique<LineEditText>(dependent_);
    SetRole(*dependent_, block, kRoleEntry, kDependentName, kIdRoleDependentArrow, kDependentRole);
    block.mainLimit = kTsMaxIndependents;
    SetRole(*independents_, block, kRoleMain, kIndependentName, kIdRoleIndependentArrow,
            kIndependentRole);
    independents_->required = 1;
    SetRoleBoxes({dependent_, independents_});

    first_->setText(FromCp1252(record.CaseName(record.sampleFirst)));
    last_->setText(FromCp1252(record.CaseName(record.sampleLast)));
    CaseMatrix& m = block.matrix;
    if (restore && m.listed >= 1) {
        block.ShowSlotName(*dependentText_, m.listed);
        m.listed--;
    } else {
        m.listed = 0;
    }
    m.conditions = 0;
    OpenChosenList(block, independents_->Control(), restore);
    BindBlock();
    connect(Button(kIdRoleDependentArrow), &QPushButton::clicked, this, &TimeSeriesDlg::OnDependentArrow);
    connect(Button(kIdRoleIndependentArrow), &QPushButton::clicked, this,
            &TimeSeriesDlg::OnIndependentArrow);
    connect(clearAll, &QPushButton::clicked, this, &TimeSeriesDlg::OnClearAll);
    connect(settings, &QPushButton::clicked, this, &TimeSeriesDlg::OnSettings);
    Activate(kDependentRole);
}

TimeSeriesDlg::~TimeSeriesDlg() = default;

void TimeSeriesDlg::Advance() {
    if (ActiveRole() == kDependentRole) return Activate(kIndependentRole);
    FocusOk();
}

void TimeSeriesDlg::OnDependentArrow() {
    Block().ShowHighlightedName(*dependentText_);
    EndArrow(kIdRoleDependentArrow, kDependentRole);
    Advance();
}

void TimeSeriesDlg::OnIndependentArrow() {
    AddHighlightedIndependents(Block(), independents_->Control(), kTsMaxIndependents, kLimit);
    EndArrow(kIdRoleIndependentArrow, kIndependentRole);
}

void TimeSeriesDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == s.lastKeyField) return FocusRoleField();
    if (ActiveRole() == kIndependentRole) return OnIndependentArrow();
    OnDependentArrow();
}

void TimeSeriesDlg::OnClearAll() {
    independents_->Control().RemoveAll();
    independents_->lineEdit()->clear();
    dependent_->clear();
    Block().matrix.listed = 0;
    Block().matrix.conditions = 0;
    Activate(kDependentRole);
}

void TimeSeriesDlg::OnSettings() {
    if (config_ != nullptr) RunStatDefaults(*config_, StatPage::TimeSeries, this);
}

bool TimeSeriesDlg::TakeTypedIndependent() {
    VarSelection& s = Block();
    LineEditText entry(independents_->lineEdit());
    const int n = s.ParseVariableEntry(entry, kIndependentName, 0, false);
    if (n < 0) return false;
    if (n == 0) return true;
    const bool added = s.matrix.listed < kTsMaxIndependents &&
                       AppendTypedNumeric(s, independents_->Control(), n, kIndependentName);
    independents_->lineEdit()->clear();
    if (!added) Activate(kDependentRole);
    return true;
}

void TimeSeriesDlg::OnOk() {
    VarSelection& s = Block();
    DataSetFile& f = *s.dataSet;
    VarInfo dateVar;
    const int format = GetVarInfo(f, dateVar, f.header.CaseNameVar()) == 0 ? dateVar.numCategories
                                                                           : f.header.TimeFile();
    std::int32_t first = record_.sampleFirst, last = record_.sampleLast;
    const std::string firstText = ToCp1252(first_->text());
    const std::string lastText = ToCp1252(last_->text());
    bool valid = TimeSeriesSampleRange(firstText, lastText, format, record_.CaseName(1),
                                       f.header.NumCases(), first, last);
    if (!TakeTypedIndependent()) return Activate(kIndependentRole);
    const int n = s.ParseVariableEntry(*dependentText_, kDependentName, 0, true);
    VarInfo dependent;
    if (n <= 0 || GetVarInfo(f, dependent, n) != 0 ||
        !CheckVarForRole(dependent, 2, kDependentName))
        return Activate(kDependentRole);
    record_.sampleFirstText = firstText;
    record_.sampleLastText = lastText;
    if (!valid) return FocusRoleField();
    record_.sampleFirst = first;
    record_.sampleLast = last;
    s.matrix.listed++;
    s.matrix.vars[std::size_t(s.matrix.listed)] = dependent;
    s.matrix.conditions = 0;
    accept();
}

bool TimeSeriesDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    Advance();
    return true;
}

}  // namespace tb
