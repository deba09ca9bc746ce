#include "dialogs/NewVarNameDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "dialogs/SmallDialogRules.h"

namespace tb {

NewVarNameDlg::NewVarNameDlg(DataSetFile& f, const std::string& name, bool required,
                             QWidget* parent, int keeps)
    : NameChoiceDlg(QString::fromLatin1(NewVarNamePrompt(required)), {}, {}, name, !required,
                    parent),
      file_(f),
      keeps_(keeps) {
    NameBox()->setFocus();
    NameBox()->selectAll();
}

void NewVarNameDlg::accept() {
    if (!NameStorable()) return;
    if (!CheckNewVarName(file_, Name(), keeps_)) {
        NameBox()->setFocus();
        NameBox()->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace tb
