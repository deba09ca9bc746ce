#include "dialogs/DupVarNameDlg.h"

#include <QLineEdit>

#include "platform/qt/QtText.h"
#include "dialogs/SmallDialogRules.h"

namespace tb {

DupVarNameDlg::DupVarNameDlg(DataSetFile& f, int var, const std::string& name, QWidget* parent)
    : NameChoiceDlg(FromCp1252(DupVarNameText(var, name)),
                    QStringLiteral("Drop variable from list to be added."),
                    QStringLiteral("Change name of new variable to the following:"), name, false,
                    parent),
      file_(f) {}

void DupVarNameDlg::accept() {
    if (!NameStorable()) return;
    if (Choice() == 1 && !CheckNewVarName(file_, Name())) {
        NameBox()->setFocus();
        NameBox()->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace tb
