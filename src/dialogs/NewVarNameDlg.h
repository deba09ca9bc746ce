// A name for a new variable whose name is taken. OK takes only a name the name rules accept
// and no variable holds, but `keeps` (a variable being redefined may keep its own name). In
// required mode there is no Cancel.
#pragma once

#include "dialogs/NameChoiceDlg.h"

namespace tb {

struct DataSetFile;

class NewVarNameDlg : public NameChoiceDlg {
    Q_OBJECT
public:
    NewVarNameDlg(DataSetFile& f, const std::string& name, bool required,
                  QWidget* parent = nullptr, int keeps = 0);
    void accept() override;

private:
    DataSetFile& file_;
    int keeps_ = 0;
};

}  // namespace tb
