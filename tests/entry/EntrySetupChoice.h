// Picks a case option of the Enter Data setup dialog as a user would.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <string>

#include "entry/EntryDialogs.h"

namespace tb::test {

// False when the combo has no such option. `activate` sends the pick as a user's choice, so
// that options with a dialog of their own open it.
inline bool ChooseCaseOption(EntrySetupDlg& setup, const std::string& option, bool activate) {
    const int i = setup.CaseCombo()->findText(QString::fromStdString(option));
    if (i < 0) return false;
    setup.CaseCombo()->setCurrentIndex(i);
    if (activate) emit setup.CaseCombo()->activated(i);
    return true;
}

// Answers the set-up dialog `d`: the case option, the form's radio button, rekey on or off,
// then OK. Rejected when `d` is no set-up dialog or has no such option.
inline int ChooseEntrySetup(QDialog& d, const std::string& option, int radio, bool rekey) {
    auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
    if (!setup || !ChooseCaseOption(*setup, option, false)) return int(QDialog::Rejected);
    setup->Control<QRadioButton>(radio)->setChecked(true);
    setup->Control<QCheckBox>(kIdEntryRekey)->setChecked(rekey);
    setup->Button(kIdOk)->click();
    return d.result();
}

}  // namespace tb::test
