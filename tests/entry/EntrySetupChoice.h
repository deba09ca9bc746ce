// Picks a case option of the Enter Data setup dialog as a user would.
#pragma once

#include <QComboBox>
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

}  // namespace tb::test
